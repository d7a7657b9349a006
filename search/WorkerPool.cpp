#include "WorkerPool.h"

#include <algorithm>

namespace dorvanel {

TWorkerPool::TWorkerPool(unsigned helpers) : helpers_(helpers) {}

TWorkerPool::~TWorkerPool() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  threads_.clear();  // joins them while what they wait on still exists
}

TWorkerPool& TWorkerPool::Shared() {
  static TWorkerPool pool(std::max(1u, std::thread::hardware_concurrency()) - 1);
  return pool;
}

// Tasks are claimed one by one, so a thread that the machine's other work
// slows down takes fewer of them instead of holding up the run.
void TWorkerPool::TakeTasks() {
  for (;;) {
    int k;
    {
      std::lock_guard lock(mutex_);
      if (next_ >= count_) return;
      k = next_++;
    }
    (*task_)(k);
  }
}

// A helper joins a run only while its task is still set: the caller clears it
// when the run ends, so one that wakes late never touches a finished run.
void TWorkerPool::Serve() {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return quit_ || (run_ != seen && task_ != nullptr); });
      if (quit_) return;
      seen = run_;
      ++busy_;
    }
    TakeTasks();
    std::lock_guard lock(mutex_);
    if (--busy_ == 0) done_.notify_all();
  }
}

void TWorkerPool::Run(int count, const std::function<void(int)>& task) {
  std::lock_guard run(runMutex_);
  if (count > 1)
    while (threads_.size() < helpers_) threads_.emplace_back([this] { Serve(); });
  {
    std::lock_guard lock(mutex_);
    task_ = &task;
    count_ = count;
    next_ = 0;
    ++run_;
  }
  if (count > 1) wake_.notify_all();
  TakeTasks();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return busy_ == 0; });
  task_ = nullptr;
}

}  // namespace dorvanel
