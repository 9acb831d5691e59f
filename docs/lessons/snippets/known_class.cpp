// Calls of show through a pointer that the compiler may make without the table.

#include "mama.h"

// GrandChild is final, so a GrandChild pointer always points to a GrandChild.
void showGrandChild(GrandChild* grandChild) { grandChild->show(); }

// Classes may derive from Aunt, but none of them may override its show.
class Aunt : public Mama {
 public:
  void show() final;
};

void showAunt(Aunt* aunt) { aunt->show(); }

// A local object is of the class that it is declared with.
void showLocalChild() {
  Child child;
  Mama* mama = &child;
  mama->show();
}
