// A model, in plain C++, of what mama->show() does: each object points to its class's table.

#include <cstdio>

struct Object;

// A class's table: one slot, for show, whose function gets the object as its `this`.
struct Table {
  void (*show)(Object* self);
};

// Every object starts with the hidden pointer to its class's table.
struct Object {
  const Table* vptr;
};

void childShow(Object* /*self*/) { std::puts("Child1"); }
void grandChildShow(Object* /*self*/) { std::puts("Child2"); }

const Table childTable{childShow};
const Table grandChildTable{grandChildShow};

// mama->show()
void show(Object* mama) {
  const Table* table = mama->vptr;          // 1. the hidden pointer, read from the object
  void (*function)(Object*) = table->show;  // 2. the address in show's slot
  function(mama);                           // 3. the call, with the object as `this`
}

int main() {
  Object child{&childTable};  // what a constructor of Child stores
  Object grandChild{&grandChildTable};
  show(&child);
  show(&grandChild);
}
