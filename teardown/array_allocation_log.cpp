// Replaces the test binary's global array allocation functions with ones that a test can watch.

#include "array_allocation_log.h"

#include <cstddef>
#include <iostream>
#include <new>

namespace {

bool logging = false;
bool failing = false;

}  // namespace

ArrayAllocationLog::ArrayAllocationLog(Allocations allocations) {
  logging = true;
  failing = allocations == Allocations::kFail;
}

ArrayAllocationLog::~ArrayAllocationLog() { logging = failing = false; }

void* operator new[](std::size_t size) {
  if (logging) {
    std::cout << "[new[] " << size << (failing ? " failed]" : "]");
    if (failing) throw std::bad_alloc();
  }
  return ::operator new(size);
}

void operator delete[](void* block) noexcept {
  if (logging && block != nullptr) std::cout << "[delete[]]";
  ::operator delete(block);
}

void operator delete[](void* block, std::size_t) noexcept { ::operator delete[](block); }
