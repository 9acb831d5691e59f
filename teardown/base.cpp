#include "base.h"

#include <iostream>

Base::Base() { std::cout << "Base() called \n"; }

Base::~Base() { std::cout << "~Base() called \n"; }

void Base::doSomething() { std::cout << "doing some BASE work\n"; }

// The buffer's bytes are never read or written, so they are left uninitialised.
Derived::Derived() : buffer(new char[kBufferBytes]) { std::cout << "Derived() called \n"; }

Derived::~Derived() {
  delete[] buffer;
  std::cout << "~Derived() called \n";
}

void Derived::doSomething() {
  std::cout << "doing some MORE work\n";
  Base::doSomething();
}
