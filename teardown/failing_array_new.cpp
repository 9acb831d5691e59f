// Makes every array allocation of the program fail, as if the free store were exhausted.

#include <cstddef>
#include <new>

void* operator new[](std::size_t) { throw std::bad_alloc(); }
