// Copies the Base part of a Derived into an object of its own, which Base's copy constructor
// forbids.

#include "base.h"

void work(Derived& derived) {
  Base copy = derived;
  copy.doSomething();
}
