// Builds a Base or a Derived, as the user chooses, and uses and destroys it through a Base pointer.

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "base.h"

namespace {

// Builds the object that the user's number selects: a Derived for exactly 1, else a Base.
std::unique_ptr<Base> makeChosen(int choice) {
  if (choice == 1) return std::make_unique<Derived>();
  return std::make_unique<Base>();
}

// Flushes standard output and reports on standard error whether anything written to it was lost.
bool outputDelivered() {
  if (std::cout.flush()) return true;
  const int cause = errno;
  std::string message = "teardown: write error";
  if (cause != 0) message.append(": ").append(std::strerror(cause));
  std::cerr << message + '\n';
  return false;
}

}  // namespace

int main() {
  int status = 0;
  int choice = -1;
  std::cout << "Give 1 for derived; else Base: ";
  std::cin >> choice;
  try {
    const std::unique_ptr<Base> object = makeChosen(choice);
    object->doSomething();
  } catch (const std::bad_alloc&) {
    std::cerr << "teardown: out of memory\n";
    status = 1;
  }
  if (!outputDelivered()) status = 1;
  return status;
}
