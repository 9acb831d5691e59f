// Casts a Mama* that points to a Child down to a GrandChild*, first with dynamic_cast, which reads
// the object's type, then with static_cast, which trusts the program.

#include <iostream>

#include "mama.h"

int main() {
  Child child;
  Mama* mama = &child;
  if (dynamic_cast<GrandChild*>(mama) == nullptr) std::cout << "dynamic_cast: null" << std::endl;
  GrandChild* grandChild = static_cast<GrandChild*>(mama);
  return grandChild == nullptr ? 1 : 0;
}
