// Calls show CALLS times, for cachegrind to count what a call takes: through a Mama* to an object
// that the program picks as it runs, as lineage's main calls it, or on a Child that the compiler
// sees. Usage: call_cost child|grandchild|known CALLS

#include <cstdlib>
#include <string_view>

// A family shaped as lineage's, whose show only counts, so that a call costs little but itself.
class Mama {
 public:
  virtual void show() = 0;
  long shown = 0;

 protected:
  Mama() = default;
  ~Mama() = default;
};

class Child : public Mama {
 public:
  void show() override { ++shown; }
};

class GrandChild final : public Child {
 public:
  void show() override { shown += 2; }
};

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string_view way = argv[1];
  const long calls = std::atol(argv[2]);
  Child child;
  GrandChild grandChild;
  if (way == "known") {
    for (long call = 0; call < calls; ++call) child.show();
  } else {
    // Picked as the program runs, as lineage's menu picks, so the compiler cannot tell which.
    Mama* mama = way == "grandchild" ? static_cast<Mama*>(&grandChild) : &child;
    for (long call = 0; call < calls; ++call) mama->show();
  }
  // What the loops counted, so that the compiler keeps them.
  return static_cast<int>((child.shown + grandChild.shown) % 2);
}
