/*
 * Opens the settings dialog that matches a control's class; other controls are ignored.
 */
#include "ControlSetup.h"

#include "FLabel.h"
#include "FeditEx.h"
#include "FmemoEx.h"
#include "SetForm.h"
#include "SetLabel.h"
#include "SetMemoForm.h"

namespace dorvanel {

void SetupControl(QWidget& control, TSetupDialogs& dialogs, TfmEditScript& editor) {
  // The exact class match makes each static_cast valid; a derived class matches no branch.
  if (IsExactly<TFeditEx>(&control)) TSetForm::Setup(static_cast<TFeditEx&>(control), dialogs);
  else if (IsExactly<TFmemoEx>(&control)) TSetMemoForm::Setup(static_cast<TFmemoEx&>(control), dialogs);
  else if (IsExactly<TFLabel>(&control)) TSetLabel::Setup(static_cast<TFLabel&>(control), dialogs, editor);
}

}  // namespace dorvanel
