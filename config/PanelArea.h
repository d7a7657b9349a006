#pragma once
// The place of the configuration panel (Scins1) in the main window, and what
// the window asks of it: its design mode, the input lines a search reads,
// the input-output fields a clicked row fills, its controls as a window
// configuration stores them, its colour and border. TScins is the real
// panel; a plain TPanelArea holds no controls.

#include "Criteria.h"

#include <QFrame>

#include <cstdint>
#include <string>
#include <vector>

namespace dorvanel {

class TMemIni;
class TOpenDatabase;
class TTelBase;

// An input-output field as the window sees it.
class TOutputField {
 public:
  virtual ~TOutputField() = default;
  virtual std::string Mask() const = 0;  // the type codes it shows
  // Shows `text` (values, each followed by CR LF) of row `row`, the row it
  // writes back to.
  virtual void ShowRow(const std::string& text, int row) = 0;
};

class TPanelArea : public QFrame {
  Q_OBJECT

 public:
  explicit TPanelArea(QWidget* parent = nullptr);

  // At least 20 pixels each way, so it can always be found and resized.
  QSize minimumSizeHint() const override { return QFrame::minimumSizeHint().expandedTo({20, 20}); }

  // The database whose rows and catalogue the controls work on; nullptr
  // (the start) is none. It outlives the panel.
  TOpenDatabase* Database() const { return db_; }
  void SetDatabase(TOpenDatabase* db) { db_ = db; }

  bool EditMode() const { return editMode_; }
  virtual void SetEditMode(bool on) { editMode_ = on; }

  // In the panel's component order.
  virtual std::vector<InputLine> InputLines() const { return {}; }
  virtual std::vector<TOutputField*> OutputFields() const { return {}; }
  // The first input line in component order; nullptr when there is none.
  virtual QWidget* FirstInputLine() const { return nullptr; }
  // Destroys every control of the panel (a database was closed).
  virtual void ClearControls() {}
  // The control sections ("s_" + k) of a window configuration.
  virtual void LoadControls(const TMemIni& /*config*/) {}
  virtual void SaveControls(TMemIni& /*config*/) const {}

  // The background as a colour value (ColorValue.h); the button face until set.
  std::uint32_t Color() const { return color_; }
  virtual void SetColor(std::uint32_t color);
  // A single-line border ("3D" of the configuration) or none.
  bool Border() const { return frameShape() != QFrame::NoFrame; }
  void SetBorder(bool single);

 signals:
  // An active label was clicked: the window runs the script.
  void ScriptRequested(const std::string& script);
  // An input-output field's write back failed, and why (Windows-1251): the
  // window shows it.
  void WriteBackFailed(const std::string& why);

 private:
  TOpenDatabase* db_ = nullptr;
  bool editMode_ = false;
  std::uint32_t color_;
};

// The store of the database of the panel that `control` lies on; nullptr
// when it lies on none, or no database is open.
TTelBase* RowsOf(const QWidget& control);

}  // namespace dorvanel
