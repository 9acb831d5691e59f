// Builds a Base or a Derived, as the user chooses, and uses and destroys it through a Base pointer.

#include <iostream>
#include <new>

#include "base.h"
#include "standard_streams.h"

int main() {
  // From here std::cin and std::cout go through these buffers, which report at the end what failed.
  StandardStreams standardStreams("teardown");
  // Reading the number may run out of memory too, as building the object may.
  try {
    int choice = -1;  // a read that yields no integer leaves -1 or stores 0 or a limit, never 1
    std::cout << "Give 1 for derived; else Base: ";
    std::cin >> choice;
    // The one pointer that the object is used and destroyed through, whichever class it is.
    Base* object = nullptr;
    if (choice == 1) {
      object = new Derived;
    } else {
      object = new Base;
    }
    // Dispatched: the table that the object points to decides which doSomething runs.
    object->doSomething();
    // Dispatched too, because ~Base is virtual: the object's own destructor runs first, then its
    // storage goes back.
    delete object;
  } catch (const std::bad_alloc&) {
    standardStreams.noteOutOfMemory();
  }
  return standardStreams.finish();
}
