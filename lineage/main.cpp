// Repeats a menu that builds a Child or a GrandChild and shows it through a Mama pointer, until
// the user enters -1.

#include <iostream>
#include <memory>
#include <new>

#include "choice.h"
#include "failure_report.h"
#include "mama.h"

namespace {

// Releases an object through its own class, because Mama has no virtual destructor.
struct ReleaseAsOwnClass {
  template <class Kind>
  void operator()(Kind* object) const {
    // Child is polymorphic, not final and has no virtual destructor, so compilers warn about
    // deleting through a Child pointer; here that pointer's class is the object's own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
    delete object;
#pragma GCC diagnostic pop
  }
};

// Builds a fresh object of class Kind, shows it through a Mama pointer and releases it.
template <class Kind>
void showNew() {
  const std::unique_ptr<Kind, ReleaseAsOwnClass> object(new Kind);
  Mama* const mama = object.get();
  mama->show();
}

}  // namespace

int main() {
  FailureReport failures("lineage");
  // Starts at a value that selects nothing; every pass reads a new choice before testing it, so
  // this one is never seen.
  int choice = 100;
  try {
    // Each pass reads one token or ends the loop, and lost output ends it too.
    while (std::cout) {
      std::cout << "Give 1 (child1), 2(child2), -1(to exit): ";
      if (!readChoice(std::cin, choice) || choice == -1) break;
      if (choice == 1) {
        showNew<Child>();
      } else if (choice == 2) {
        showNew<GrandChild>();
      } else {
        std::cout << "Wrong choice!" << std::endl;
      }
    }
  } catch (const std::bad_alloc&) {
    failures.noteOutOfMemory();
  }
  return failures.finish();
}
