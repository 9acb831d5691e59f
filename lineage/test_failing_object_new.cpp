// Makes every allocation of a Child's or a GrandChild's size fail, as if the free store were
// exhausted, and leaves every other allocation of the program to the C library.

#include <cstddef>
#include <cstdlib>
#include <new>

#include "mama.h"

static_assert(sizeof(Child) == sizeof(GrandChild), "both kinds of object must fail to allocate");

void* operator new(std::size_t size) {
  if (size != sizeof(Child)) {
    // A request for no bytes still needs a block of its own.
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  }
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }
