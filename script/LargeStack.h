#pragma once
// Runs a function on a stack of its own, much larger than a thread's usual
// 8 MB, on the calling thread (so callbacks into the window still run on the
// window's thread). The recursive compiler runs on it, which is what lets
// scripts nest 10,000 levels deep.

#include <cstddef>
#include <functional>

namespace dorvanel {

inline constexpr std::size_t kLargeStackBytes = std::size_t{1} << 28;  // 256 MiB, reserved, not committed

// Runs `body` on the thread's kLargeStackBytes stack and rethrows what it
// throws; a call made while already on that stack just runs `body`.
void RunOnLargeStack(const std::function<void()>& body);

}  // namespace dorvanel
