#pragma once
// Stopping a script that runs too long. The machine counts the backward jumps
// and calls it makes; after every kRunPollInterval of them it asks the poll
// whether to go on. A poll that answers true ends the run with EScriptError
// kRunStoppedText. The window's poll processes pending events and offers a stop
// button once a run has lasted two seconds; the command-line tool's poll
// enforces --max-seconds. No poll set: runs are never asked.

#include <functional>

namespace dorvanel {

inline constexpr int kRunPollInterval = 1 << 16;
inline constexpr const char* kRunStoppedText = "Script stopped before its end";

using TRunPoll = std::function<bool()>;

// Replaces the process-wide poll; an empty one turns the asking off.
void SetRunPoll(TRunPoll poll);

// The machine's question: true when the run must stop now.
bool RunMustStop();

// The machine's and the long host routines' step (REPLACETEXT's loops over
// big texts ask it now and then): ends the run with EScriptError
// kRunStoppedText when RunMustStop.
void StopRunWhenAsked();

}  // namespace dorvanel
