#include "base.h"

#include <iostream>

Base::Base() { std::cout << "Base() called \n"; }

Base::~Base() { std::cout << "~Base() called \n"; }

void Base::doSomething() { std::cout << "doing some BASE work\n"; }

// The buffer's bytes are never read or written, so they are left uninitialised.
Derived::Derived() : buffer(std::make_unique_for_overwrite<char[]>(kBufferBytes)) {
  std::cout << "Derived() called \n";
}

Derived::~Derived() {
  // The buffer goes back before this destructor's message, not after it with the other members.
  buffer.reset();
  std::cout << "~Derived() called \n";
}

void Derived::doSomething() {
  std::cout << "doing some MORE work\n";
  Base::doSomething();
}
