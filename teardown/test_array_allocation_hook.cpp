// Replaces the test binary's global array allocation functions with ones that a test can watch.

#include "test_array_allocation_hook.h"

#include <cstddef>
#include <iostream>
#include <new>

namespace {

bool marking = false;
bool failing = false;

}  // namespace

ArrayAllocationHook::ArrayAllocationHook(Allocations allocations) {
  marking = true;
  failing = allocations == Allocations::kFail;
}

ArrayAllocationHook::~ArrayAllocationHook() { marking = failing = false; }

// Only the array forms are replaced, and the single-object forms they fall back on stay as the
// library has them.
void* operator new[](std::size_t size) {
  if (marking) {
    std::cout << "[new[] " << size << (failing ? " failed]" : "]");
    if (failing) throw std::bad_alloc();
  }
  return ::operator new(size);
}

void operator delete[](void* block) noexcept {
  if (marking && block != nullptr) std::cout << "[delete[]]";
  ::operator delete(block);
}

void operator delete[](void* block, std::size_t /*size*/) noexcept { ::operator delete[](block); }
