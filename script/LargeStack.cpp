#include "LargeStack.h"

#include <sys/mman.h>
#include <ucontext.h>

#include <exception>
#include <new>

#if defined(__SANITIZE_ADDRESS__)  // GCC
#define DORVANEL_ASAN 1
#elif defined(__has_feature)  // Clang
#if __has_feature(address_sanitizer)
#define DORVANEL_ASAN 1
#endif
#endif

#if DORVANEL_ASAN
#include <dlfcn.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#define DORVANEL_ASAN_FIBERS 1
#endif

namespace dorvanel {

namespace {

// The pages below the stack are left inaccessible, so an overflow faults
// instead of writing into whatever lies there.
constexpr std::size_t kGuard = 1 << 16;

struct TLargeStackRun {
  const std::function<void()>* body;
  std::exception_ptr error;
  ucontext_t caller;
  ucontext_t callee;
#if DORVANEL_ASAN_FIBERS
  void* fakeStack = nullptr;
  const void* callerBottom = nullptr;
  std::size_t callerSize = 0;
#endif
};

thread_local TLargeStackRun* tRun = nullptr;  // the run on this thread's large stack

// One stack per thread, made when first needed and kept: its pages are only
// committed as deep as a run goes.
char* ThreadStack() {
  thread_local char* stack = nullptr;
  if (stack) return stack;
  void* memory = ::mmap(nullptr, kLargeStackBytes + kGuard, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  ::mprotect(memory, kGuard, PROT_NONE);
  stack = static_cast<char*>(memory) + kGuard;
  return stack;
}

// AddressSanitizer warns on its first swapcontext and then follows the switch
// by the fiber calls below anyway, so the C library's own function is used.
int SwapContext(ucontext_t* from, ucontext_t* to) {
#if DORVANEL_ASAN_FIBERS
  using Swap = int (*)(ucontext_t*, const ucontext_t*);
  static Swap swap = [] {
    void* libc = ::dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
    void* found = libc ? ::dlsym(libc, "swapcontext") : nullptr;
    return found ? reinterpret_cast<Swap>(found) : &::swapcontext;
  }();
  return swap(from, to);
#else
  return ::swapcontext(from, to);
#endif
}

void Entry() {
  TLargeStackRun& run = *tRun;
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
  SwapContext(&run.callee, &run.caller);
}

}  // namespace

void RunOnLargeStack(const std::function<void()>& body) {
  if (tRun) {  // already on it (a compile started from another one's callback)
    body();
    return;
  }
  char* stack = ThreadStack();
  TLargeStackRun run{&body, nullptr, {}, {}};
  tRun = &run;
  ::getcontext(&run.callee);
  run.callee.uc_stack.ss_sp = stack;
  run.callee.uc_stack.ss_size = kLargeStackBytes;
  run.callee.uc_link = nullptr;
  ::makecontext(&run.callee, Entry, 0);
#if DORVANEL_ASAN_FIBERS
  // The frames of the last run's Entry and its final switch never returned,
  // so their poisoned bytes are still marked at the top of the stack.
  constexpr std::size_t kEntryFrames = 1 << 16;
  __asan_unpoison_memory_region(stack + kLargeStackBytes - kEntryFrames, kEntryFrames);
  __sanitizer_start_switch_fiber(&run.fakeStack, stack, kLargeStackBytes);
#endif
  SwapContext(&run.caller, &run.callee);
#if DORVANEL_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(run.fakeStack, nullptr, nullptr);
#endif
  tRun = nullptr;
  if (run.error) std::rethrow_exception(run.error);
}

}  // namespace dorvanel
