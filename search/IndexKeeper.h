#pragma once
// Keeps a row index for the search: built in the background once the rows
// have loaded, built again after they change, and never handed out for rows
// other than those it was made from. Used from the thread that owns the
// store; the build runs on threads of its own.

#include "RowIndex.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace dorvanel {

class TIndexKeeper {
 public:
  // `threads` read the rows in a build.
  explicit TIndexKeeper(unsigned threads = DefaultThreads());
  ~TIndexKeeper();
  TIndexKeeper(const TIndexKeeper&) = delete;
  TIndexKeeper& operator=(const TIndexKeeper&) = delete;

  // Starts building the index of the store's present rows unless it is
  // ready or being built; a build of other rows is stopped first. Nothing
  // for a store that has not loaded. The store tells the keeper before it
  // changes or goes away, and a build under way stops before it does.
  void Refresh(TTelBase& base);
  // The index of the store's present rows, or null while there is none.
  std::shared_ptr<const TRowIndex> Current(const TTelBase& base) const;
  // Returns once a build under way has ended.
  void Wait();

  // All cores but one, which the window keeps.
  static unsigned DefaultThreads();

 private:
  void Stop();

  unsigned threads_;
  std::jthread build_;
  std::atomic<bool> stop_{false};
  std::uint64_t building_ = 0;  // the Generation the build reads or read; 0 none
  mutable std::mutex mutex_;    // guards ready_
  std::shared_ptr<const TRowIndex> ready_;
  // What the stores' listeners reach the keeper through: null once it is gone.
  std::shared_ptr<TIndexKeeper*> self_;
};

}  // namespace dorvanel
