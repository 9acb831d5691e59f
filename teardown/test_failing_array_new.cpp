// Makes every array allocation of the program fail, as if the free store were exhausted.

#include <cstddef>
#include <new>

// Nothing is ever allocated here, so the library's array release has nothing to pair with.
void* operator new[](std::size_t /*size*/) {  // NOLINT(misc-new-delete-overloads): see above
  throw std::bad_alloc();
}
