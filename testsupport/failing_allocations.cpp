// Replaces the allocation functions of a test-only program, so that a test can make the free store
// run out at any point of a run: FAILING_ALLOCATIONS=N in the environment makes the program's Nth
// allocation fail, counted from 1, and N+ makes that one and every later one fail.

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "failing_calls.h"

namespace {

FailingCalls chosenByEnvironment() {
  FailingCalls failing;
  const char* chosen = std::getenv("FAILING_ALLOCATIONS");
  if (chosen == nullptr) return failing;
  const char* rest = readFailingCalls(chosen, failing);
  if (rest == nullptr || *rest != '\0') refuseChoice("FAILING_ALLOCATIONS");
  return failing;
}

unsigned long allocations = 0;

void* allocate(std::size_t size) {
  static const FailingCalls failing = chosenByEnvironment();
  if (!failing.fails(++allocations)) {
    // A request for no bytes still needs a block of its own.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  }
  // A failed malloc leaves ENOMEM in errno, and so does this, as the C library's would.
  errno = ENOMEM;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }

void* operator new[](std::size_t size) { return allocate(size); }

void operator delete(void* block) noexcept { std::free(block); }

void operator delete[](void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }

void operator delete[](void* block, std::size_t /*size*/) noexcept { std::free(block); }
