// A malloc that a test preloads into a program, so that the C library's allocator itself runs out
// at any point of a run: FAILING_MALLOCS=N in the environment makes the Nth call of malloc, calloc
// or realloc fail, counted from the program's start, and N+ makes that one and every later one
// fail. The others go on to the C library's own allocator.

#include <cerrno>
#include <cstddef>
#include <cstdlib>

// glibc's own allocator, under the names it exports for a replacement to call.
// NOLINTBEGIN(bugprone-reserved-identifier): these are glibc's names, not ours
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

unsigned long calls = 0;

// Whether this call must fail, as the environment chooses; getenv allocates nothing.
bool fails() {
  static unsigned long first = 0;
  static bool everyLater = false;
  static bool chosen = false;
  if (!chosen) {
    chosen = true;
    if (const char* choice = std::getenv("FAILING_MALLOCS")) {
      char* rest = nullptr;
      first = std::strtoul(choice, &rest, 10);
      everyLater = *rest == '+';
    }
  }
  ++calls;
  if (first == 0 || calls < first || (calls > first && !everyLater)) return false;
  errno = ENOMEM;
  return true;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept { return fails() ? nullptr : __libc_malloc(size); }

void* calloc(std::size_t count, std::size_t size) noexcept {
  return fails() ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
  return fails() ? nullptr : __libc_realloc(block, size);
}

}  // extern "C"
