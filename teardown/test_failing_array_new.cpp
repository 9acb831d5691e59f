// Makes every array allocation of the program fail, as if the free store were exhausted.

#include <cstddef>
#include <new>

// NOLINTNEXTLINE(misc-new-delete-overloads): it never allocates, so no release pairs with it
void* operator new[](std::size_t /*size*/) { throw std::bad_alloc(); }
