/*
 * Hooks Poll into the script run for this object's lifetime: it shows the dialog once the deadline
 * has passed, processes events, then answers whether stopping was asked.
 */
#include "ScriptStopOffer.h"

#include "RunControl.h"
#include "ScriptStopDialog.h"

#include <QCoreApplication>

namespace dorvanel {

TScriptStopOffer::TScriptStopOffer(QWidget* parent, std::chrono::milliseconds after)
    : parent_(parent), offerAt_(std::chrono::steady_clock::now() + after) {
  SetRunPoll([this] { return Poll(); });
}

// The poll captures this object, so it is removed before dialog_ is destroyed.
TScriptStopOffer::~TScriptStopOffer() { SetRunPoll({}); }

bool TScriptStopOffer::Poll() {
  if (!dialog_ && std::chrono::steady_clock::now() >= offerAt_) {
    dialog_ = std::make_unique<TScriptStopDialog>(parent_);
    dialog_->show();
  }
  QCoreApplication::processEvents();
  return dialog_ && dialog_->StopAsked();
}

}  // namespace dorvanel
