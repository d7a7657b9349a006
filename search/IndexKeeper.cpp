#include "IndexKeeper.h"

#include <algorithm>
#include <new>

namespace dorvanel {

TIndexKeeper::TIndexKeeper(unsigned threads)
    : threads_(std::max(1u, threads)), self_(std::make_shared<TIndexKeeper*>(this)) {}

TIndexKeeper::~TIndexKeeper() {
  *self_ = nullptr;
  Stop();
}

unsigned TIndexKeeper::DefaultThreads() { return std::max(2u, std::thread::hardware_concurrency()) - 1; }

// The listener is set again for every build, since another store may now
// live where a former one did.
void TIndexKeeper::Refresh(TTelBase& base) {
  if (!base.Loaded() || building_ == base.Generation()) return;
  Stop();
  {
    std::lock_guard lock(mutex_);
    ready_.reset();  // stale: its memory is given back before the next is built
  }
  base.SetChangeListener([self = self_] {
    if (*self != nullptr) (*self)->Stop();
  });
  building_ = base.Generation();
  // Without an index, for want of memory too, the search scans as it would.
  build_ = std::jthread([this, &base] {
    try {
      std::shared_ptr<const TRowIndex> index = TRowIndex::Build(base, stop_, threads_);
      if (index == nullptr) return;
      std::lock_guard lock(mutex_);
      ready_ = std::move(index);
    } catch (const std::bad_alloc&) {
    }
  });
}

std::shared_ptr<const TRowIndex> TIndexKeeper::Current(const TTelBase& base) const {
  std::lock_guard lock(mutex_);
  if (ready_ == nullptr || ready_->Generation() != base.Generation()) return nullptr;
  return ready_;
}

void TIndexKeeper::Wait() {
  if (build_.joinable()) build_.join();
}

// Called before the store being read changes: the build ends unfinished.
void TIndexKeeper::Stop() {
  stop_ = true;
  Wait();
  stop_ = false;
  building_ = 0;
}

}  // namespace dorvanel
