// Deletes a GrandChild through a Child*, though Child's destructor is not virtual.

#include "mama.h"

int main() {
  Child* child = new GrandChild;
  delete child;
}
