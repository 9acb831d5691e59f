// Repeats a menu that builds a Child or a GrandChild and shows it through a Mama pointer, until
// the user enters -1.

#include <iostream>
#include <new>
#include <optional>

#include "choice.h"
#include "mama.h"
#include "standard_streams.h"

int main() {
  // From here std::cin and std::cout go through these buffers, which report at the end what failed.
  StandardStreams standardStreams("lineage");
  try {
    // Each pass reads one token or ends the loop. A failed write ends the input, so lost output
    // ends the loop at its next read.
    for (;;) {
      std::cout << "Give 1 (child1), 2(child2), -1(to exit): ";
      const std::optional<int> choice = readChoice(std::cin);
      if (!choice || *choice == -1) break;
      // The new object is held twice: by a pointer of its own class, which releases it, and by
      // the one Mama pointer, which is all that the call of show knows of it.
      Child* child = nullptr;
      GrandChild* grandChild = nullptr;
      Mama* mama = nullptr;
      if (*choice == 1) {
        child = new Child;
        mama = child;
      } else if (*choice == 2) {
        grandChild = new GrandChild;
        mama = grandChild;
      } else {
        std::cout << "Wrong choice!" << std::endl;
        continue;
      }
      // Dispatched: the table that the object points to decides which show runs.
      mama->show();
      // Mama's destructor is not virtual, so each object goes back through a pointer of its own
      // class; the other pointer is null, and deleting null does nothing. Compilers warn about
      // any delete through a Child pointer, which might hold a GrandChild; this one only ever
      // holds a Child (see lineage/CMakeLists.txt).
      delete child;
      delete grandChild;
    }
  } catch (const std::bad_alloc&) {
    standardStreams.noteOutOfMemory();
  }
  return standardStreams.finish();
}
