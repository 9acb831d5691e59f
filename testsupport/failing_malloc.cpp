// A malloc that a test preloads into a program, so that the C library's allocator itself runs out
// at any point of a run. FAILING_MALLOCS=N in the environment makes the Nth call of malloc, calloc
// or realloc fail, counted from the program's start, and N+ makes that one and every later one
// fail. Two qualifiers may follow, in this order: " of S+ bytes" counts only the calls that ask for
// S bytes or more, and " after read" only those from the program's first read of standard input
// on, once the runtime's start-up is over. The others go on to the C library's own allocator.

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "failing_calls.h"

// glibc's own allocator and read, under the names it exports for a replacement to call.
// NOLINTBEGIN(bugprone-reserved-identifier): these are glibc's names, not ours
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
ssize_t __read(int descriptor, void* buffer, std::size_t bytes);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

// Which calls fail, as the environment chooses.
struct Choice {
  FailingCalls calls;
  std::size_t fromBytes = 0;  // the smallest request that is counted
  bool afterRead = false;     // whether only the calls after the first read are counted
};

// Reads `expected` at the start of `text`, and returns the text after it, or null.
const char* readWords(const char* text, const char* expected) {
  if (text == nullptr) return nullptr;
  const std::size_t length = std::strlen(expected);
  return std::strncmp(text, expected, length) == 0 ? text + length : nullptr;
}

// getenv allocates nothing, and neither does reading the choice.
Choice chosenByEnvironment() {
  Choice choice;
  const char* chosen = std::getenv("FAILING_MALLOCS");
  if (chosen == nullptr) return choice;
  const char* rest = readFailingCalls(chosen, choice.calls);
  if (const char* size = readWords(rest, " of ")) {
    unsigned long bytes = 0;
    rest = readWords(readNumber(size, bytes), "+ bytes");
    choice.fromBytes = bytes;
  }
  if (const char* after = readWords(rest, " after read")) {
    choice.afterRead = true;
    rest = after;
  }
  if (rest == nullptr || *rest != '\0') refuseChoice("FAILING_MALLOCS");
  return choice;
}

bool reading = false;
unsigned long calls = 0;

// Whether this call, for `bytes` bytes, must fail, as the environment chooses.
bool fails(std::size_t bytes) {
  static bool chosen = false;
  static Choice choice;
  if (!chosen) {
    chosen = true;
    choice = chosenByEnvironment();
  }
  if (bytes < choice.fromBytes || (choice.afterRead && !reading)) return false;
  if (!choice.calls.fails(++calls)) return false;
  errno = ENOMEM;
  return true;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) noexcept { return fails(size) ? nullptr : __libc_malloc(size); }

void* calloc(std::size_t count, std::size_t size) noexcept {
  const std::size_t bytes = count != 0 && size > SIZE_MAX / count ? SIZE_MAX : count * size;
  return fails(bytes) ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
  return fails(size) ? nullptr : __libc_realloc(block, size);
}

// Notes the first read of standard input, which " after read" counts from.
ssize_t read(int descriptor, void* buffer, std::size_t bytes) {
  if (descriptor == STDIN_FILENO) reading = true;
  return __read(descriptor, buffer, bytes);
}

}  // extern "C"
