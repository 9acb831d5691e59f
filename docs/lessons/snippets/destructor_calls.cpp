// Deletes an object through a Base*, and destroys one without giving back its storage.

#include "base.h"

// As teardown's main deletes its object.
void release(Base* base) { delete base; }

// The destructor called through the pointer: the object is destroyed, and its storage is kept.
void destroy(Base* base) { base->~Base(); }
