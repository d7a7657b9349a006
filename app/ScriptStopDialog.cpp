/*
 * Builds the small window and records a press of its button in stopAsked_, which the owner reads
 * through StopAsked; the press itself neither closes the window nor ends the script.
 */
#include "ScriptStopDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvanel {

TScriptStopDialog::TScriptStopDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("ScriptStop");
  setWindowTitle(QString::fromUtf8("Скрипт"));
  auto* text = new QLabel(QString::fromUtf8("Скрипт выполняется дольше обычного."));
  stop_ = new QPushButton(QString::fromUtf8("Остановить"));
  stop_->setObjectName("Stop");
  stop_->setAccessibleName(stop_->text());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(stop_, 0, Qt::AlignHCenter);
  connect(stop_, &QPushButton::clicked, this, [this] {
    stopAsked_ = true;
    // stopAsked_ is not set back to false, so a second press would add nothing.
    stop_->setEnabled(false);
  });
}

}  // namespace dorvanel
