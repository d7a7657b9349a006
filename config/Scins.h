#pragma once
// The configuration panel of the main window: a designer panel that owns
// the input lines, input-output fields and active labels, creates them at
// the point last pressed in design mode, builds them from a window
// configuration and describes them back, tells which field types are still
// free for a new input line, and gives the search its input lines.

#include "ControlDesc.h"
#include "FormDsg.h"

#include <QSize>

#include <string>
#include <vector>

namespace dorvanel {

class TCustomFMemoEx;
class TFLabel;

class TScins : public TFormDsg {
  Q_OBJECT

 public:
  enum { kEdit = 0, kMemo = 1, kLabel = 2 };

  explicit TScins(QWidget* parent = nullptr);

  // Creates an input line, input-output field or label at the insertion
  // point, captioned "Новый_" + its index; returns the index, or -1 for an
  // unknown kind.
  int CreateControl(int kind);
  // The long names of the types in the open database (every catalogue type
  // while it has no field) that no input line searches, each followed by
  // CR LF.
  std::string SpaceTyps() const;

  void LoadControls(const TMemIni& config) override;
  void SaveControls(TMemIni& config) const override;
  // The controls as stored: labels, then fields, each group back to front.
  std::vector<TControlDesc> Describe() const;
  void Build(const std::vector<TControlDesc>& controls);

  std::vector<InputLine> InputLines() const override;
  QWidget* FirstInputLine() const override;
  std::vector<TOutputField*> OutputFields() const override;
  void ClearControls() override;
  void SetColor(std::uint32_t color) override;

  // Where the next new control goes, in panel coordinates (process-wide).
  static QPoint InsertionPoint();
  static void SetInsertionPoint(QPoint point);

  // Whether someone opens the settings dialogs of "Настроить...".
  bool HasSetupHandler() const;

  // Fields are windows and stay in front of every label, the designer's
  // handles in front of all.
  void RestackFields();

  // Never lower than the controls that hang from its top reach, so every
  // one of them stays in view however small the window is made.
  QSize minimumSizeHint() const override;

 signals:
  // "Настроить..." of a control: the window opens its settings dialog.
  void ControlSetupRequested(QWidget* control);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* Create(TControlKind kind);
  void Apply(QWidget* control, const TControlDesc& desc);
  void Keep(QWidget* control, int anchors, QSize before);

  QSize anchoredSize_;  // the size the controls' anchors were last applied at
};

}  // namespace dorvanel
