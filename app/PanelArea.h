#pragma once
// The place of the configuration panel (Scins1) in the main window, and what
// the window asks of it: its design mode, the input lines a search reads and
// the input-output fields a clicked row fills. The panel's own controls, its
// designer and its stored form build on this class; until then it holds none.

#include "Criteria.h"

#include <QFrame>

#include <string>
#include <vector>

namespace dorvanel {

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

  bool EditMode() const { return editMode_; }
  virtual void SetEditMode(bool on) { editMode_ = on; }

  // In the panel's component order.
  virtual std::vector<InputLine> InputLines() const { return {}; }
  virtual std::vector<TOutputField*> OutputFields() const { return {}; }
  // Destroys every control of the panel (a database was closed).
  virtual void ClearControls() {}

 private:
  bool editMode_ = false;
};

}  // namespace dorvanel
