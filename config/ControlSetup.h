#pragma once
// "Настроить..." of a control of the configuration panel: the settings
// dialog of its kind (input line, input-output field, active label).

class QWidget;

namespace dorvanel {

class TSetupDialogs;
class TfmEditScript;

void SetupControl(QWidget& control, TSetupDialogs& dialogs, TfmEditScript& editor);

}  // namespace dorvanel
