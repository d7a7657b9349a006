/*
 * Keeps one process-wide poll callback and turns its true answer into the exception that ends a
 * script run.
 */
#include "RunControl.h"

#include "ScriptErrors.h"

#include <utility>

namespace dorvanel {
namespace {

TRunPoll& Poll() {
  static TRunPoll poll;
  return poll;
}

}  // namespace

void SetRunPoll(TRunPoll poll) { Poll() = std::move(poll); }

bool RunMustStop() { return Poll() && Poll()(); }

void StopRunWhenAsked() {
  if (RunMustStop()) throw EScriptError(kRunStoppedText);
}

}  // namespace dorvanel
