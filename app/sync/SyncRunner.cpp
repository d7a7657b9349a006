/*
 * Runs one piece of work at a time on the caller's thread; the callbacks from Limits and Progress
 * process events, which lets Cancel be called, and then return false.
 */
#include "SyncRunner.h"

#include <QCoreApplication>

namespace dorvanel {

TSyncRunner::TSyncRunner(QObject* parent) : QObject(parent) {}

bool TSyncRunner::Run(const std::function<void()>& work) {
  if (busy_) return false;
  busy_ = true;
  // Reset at the start, not the end, so Cancelled still tells afterwards why a run stopped.
  cancelled_ = false;
  struct TDone {
    bool& busy;
    ~TDone() { busy = false; }
  } done{busy_};
  work();
  return true;
}

bool TSyncRunner::KeepGoing() {
  QCoreApplication::processEvents();
  return !cancelled_;
}

sync::THttpLimits TSyncRunner::Limits() {
  sync::THttpLimits limits;
  limits.waiting = [this] { return KeepGoing(); };
  return limits;
}

sync::TSyncProgress TSyncRunner::Progress() {
  return [this](std::size_t done, std::size_t total) {
    emit Advanced(done, total);
    return KeepGoing();
  };
}

}  // namespace dorvanel
