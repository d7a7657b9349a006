#pragma once
// Threads that stay for the life of the process, so that a search on every
// key press does not pay for starting them. A run hands out numbered tasks:
// the calling thread and the pool's threads each take the next one until
// none is left.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dorvanel {

class TWorkerPool {
 public:
  // `helpers` threads besides the caller's; they start with the first run.
  explicit TWorkerPool(unsigned helpers);
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  // Calls task(0) to task(count - 1), each once, on the caller's thread and
  // the helpers; returns when every call has returned. A task must not throw.
  // Runs from several threads take turns.
  void Run(int count, const std::function<void(int)>& task);

  // The process's pool: one helper fewer than the machine has cores.
  static TWorkerPool& Shared();

 private:
  void Serve();
  void TakeTasks();

  unsigned helpers_;
  std::vector<std::jthread> threads_;
  std::mutex runMutex_;  // one run at a time
  std::mutex mutex_;     // guards the fields below
  std::condition_variable wake_, done_;
  const std::function<void(int)>* task_ = nullptr;
  int count_ = 0;
  int next_ = 0;
  int busy_ = 0;  // helpers inside the present run
  std::uint64_t run_ = 0;  // the present run's number; helpers wait for a new one
  bool quit_ = false;
};

}  // namespace dorvanel
