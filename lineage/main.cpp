// Repeats a menu that builds a Child or a GrandChild and shows it through a Mama pointer, until
// the user enters -1.

#include <iostream>
#include <locale>
#include <memory>
#include <new>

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

// Discards the rest of a token that could not be read as a number, up to the next white space.
void skipRestOfToken(std::istream& in) {
  std::streambuf& source = *in.rdbuf();
  const std::locale locale = in.getloc();
  for (int next = source.sgetc();
       next != std::char_traits<char>::eof() && !std::isspace(static_cast<char>(next), locale);
       next = source.snextc()) {
  }
}

// Reads the next choice, and returns false once only white space is left. An int at the start of
// a token is read and the rest of the token waits for the next pass, so "12abc" takes two passes:
// 12, then "abc". A token that does not start with an int, or whose number is out of range, makes
// the read fail, which leaves 0 or an int limit in `choice`, none of which selects anything; the
// rest of that token is then discarded.
bool readChoice(std::istream& in, int& choice) {
  if (!(in >> std::ws).good()) return false;
  if (!(in >> choice)) {
    in.clear();
    skipRestOfToken(in);
  }
  return true;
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
      const bool gotChoice = readChoice(std::cin, choice);
      failures.checkRead();
      if (!gotChoice || choice == -1) break;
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
