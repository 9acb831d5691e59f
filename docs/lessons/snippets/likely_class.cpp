// A call through a Mama* in a file that sees the body of one class's show.

#include <cstdio>

#include "mama.h"

class Cousin final : public Mama {
 public:
  void show() override { std::puts("Cousin"); }
};

void showMama(Mama* mama) { mama->show(); }
