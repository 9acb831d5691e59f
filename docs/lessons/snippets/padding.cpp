// The size of a class with a virtual function and an int: its hidden pointer, the int, padding.

#include <cstdio>

struct Counter {
  virtual void count() { ++counted; }
  int counted = 0;
};

int main() {
  std::printf("Counter: %zu bytes, aligned to %zu; its hidden pointer %zu, its int %zu\n",
              sizeof(Counter), alignof(Counter), sizeof(void*), sizeof(Counter::counted));
}
