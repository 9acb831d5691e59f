// Builds a Base or a Derived, as the user chooses, and uses and destroys it through a Base pointer.

#include <iostream>
#include <memory>
#include <new>

#include "base.h"
#include "failure_report.h"

namespace {

// Builds the object that the user's number selects: a Derived for exactly 1, else a Base.
std::unique_ptr<Base> newObjectFor(int choice) {
  if (choice == 1) return std::make_unique<Derived>();
  return std::make_unique<Base>();
}

}  // namespace

int main() {
  FailureReport failures("teardown");
  int choice = -1;
  std::cout << "Give 1 for derived; else Base: ";
  std::cin >> choice;
  try {
    std::unique_ptr<Base> object = newObjectFor(choice);
    object->doSomething();
    // Deleting through the Base pointer runs the destructor of the object's own class first.
    object.reset();
  } catch (const std::bad_alloc&) {
    failures.noteOutOfMemory();
  }
  return failures.finish();
}
