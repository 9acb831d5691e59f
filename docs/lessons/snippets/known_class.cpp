// A call through a pointer that may point to either class, and one whose class is final.

#include "mama.h"

// A Child pointer may point to a Child or to a GrandChild.
void showChild(Child* child) { child->show(); }

// GrandChild is final, so a GrandChild pointer always points to a GrandChild.
void showGrandChild(GrandChild* grandChild) { grandChild->show(); }
