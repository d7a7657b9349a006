/*
 * Keeps one global sink pointer, null until set; replacing it deletes nothing.
 */
#include "UserMessages.h"

namespace dorvanel {
namespace {
UserMessages* gSink = nullptr;
}  // namespace

void SetUserMessages(UserMessages* sink) { gSink = sink; }
UserMessages* GetUserMessages() { return gSink; }

}  // namespace dorvanel
