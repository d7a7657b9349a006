#include "LargeStack.h"

#include <sys/mman.h>
#include <ucontext.h>

#include <exception>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define DORVANEL_ASAN_FIBERS 1
#endif

namespace dorvanel {

namespace {

// The page below the stack is left inaccessible, so an overflow faults
// instead of writing into whatever lies there.
constexpr std::size_t kGuard = 1 << 16;

struct TLargeStackRun {
  const std::function<void()>* body;
  std::exception_ptr error;
  ucontext_t caller;
  ucontext_t callee;
  void* stack;
#if DORVANEL_ASAN_FIBERS
  void* fakeStack = nullptr;
  const void* callerBottom = nullptr;
  std::size_t callerSize = 0;
#endif
};

TLargeStackRun* gRun = nullptr;  // the run the entry function belongs to

void Entry() {
  TLargeStackRun& run = *gRun;
#if DORVANEL_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(nullptr, &run.callerBottom, &run.callerSize);
#endif
  try {
    (*run.body)();
  } catch (...) {
    run.error = std::current_exception();
  }
#if DORVANEL_ASAN_FIBERS
  __sanitizer_start_switch_fiber(nullptr, run.callerBottom, run.callerSize);
#endif
  // Returning resumes uc_link, the caller.
}

}  // namespace

void RunOnLargeStack(const std::function<void()>& body) {
  void* memory = ::mmap(nullptr, kLargeStackBytes + kGuard, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  ::mprotect(memory, kGuard, PROT_NONE);
  TLargeStackRun run{&body, nullptr, {}, {}, static_cast<char*>(memory) + kGuard};
  TLargeStackRun* outer = gRun;  // a compile started from inside another one's callback
  gRun = &run;
  ::getcontext(&run.callee);
  run.callee.uc_stack.ss_sp = run.stack;
  run.callee.uc_stack.ss_size = kLargeStackBytes;
  run.callee.uc_link = &run.caller;
  ::makecontext(&run.callee, Entry, 0);
#if DORVANEL_ASAN_FIBERS
  __sanitizer_start_switch_fiber(&run.fakeStack, run.stack, kLargeStackBytes);
#endif
  ::swapcontext(&run.caller, &run.callee);
#if DORVANEL_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(run.fakeStack, nullptr, nullptr);
#endif
  gRun = outer;
  ::munmap(memory, kLargeStackBytes + kGuard);
  if (run.error) std::rethrow_exception(run.error);
}

}  // namespace dorvanel
