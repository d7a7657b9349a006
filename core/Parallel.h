#pragma once
// Work spread over a few threads, for the passes that run over a whole
// database (reading and writing its rows).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace dorvanel {

// More threads gain nothing: the passes are bound by memory by then.
inline constexpr std::size_t kMaxWorkers = 8;

// Runs work(k) for every k below `count` on up to kMaxWorkers threads (the
// caller's among them), each taking the next k as it is free; the first
// exception any of them met is rethrown once all have stopped, and no k is
// started after it.
template <class Work>
void OnWorkers(std::size_t count, Work work) {
  const std::size_t threads =
      std::min({count, kMaxWorkers, std::max<std::size_t>(std::thread::hardware_concurrency(), 1)});
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  const auto run = [&] {
    try {
      for (std::size_t k; (k = next++) < count;) work(k);
    } catch (...) {
      next = count;
      std::lock_guard lock(failureMutex);
      if (!failure) failure = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
    run();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace dorvanel
