// Repeats a menu that builds a Child or a GrandChild and shows it through a Mama pointer, until
// the user enters -1.

#include <cerrno>
#include <cstring>
#include <iostream>
#include <locale>
#include <memory>
#include <string>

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

// Reads the next white-space-separated choice, and returns false once only white space is left.
// A token that is not an int is consumed whole and leaves 0 or an int limit in `choice`, none of
// which selects anything.
bool readChoice(std::istream& in, int& choice) {
  if (!(in >> std::ws).good()) return false;
  if (!(in >> choice)) {
    in.clear();
    skipRestOfToken(in);
  }
  return true;
}

// Flushes standard output and reports on standard error whether anything written to it was lost.
bool outputDelivered() {
  if (std::cout.flush()) return true;
  const int cause = errno;
  std::string message = "lineage: write error";
  if (cause != 0) message.append(": ").append(std::strerror(cause));
  std::cerr << message + '\n';
  return false;
}

}  // namespace

int main() {
  int choice = 100;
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
  return outputDelivered() ? 0 : 1;
}
