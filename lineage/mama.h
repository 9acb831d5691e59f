#ifndef LINEAGE_MAMA_H
#define LINEAGE_MAMA_H

// The abstract root of the family. Its destructor is protected and not virtual, so an object is
// never deleted through a Mama pointer, and show is the only operation dispatched.
class Mama {
 public:
  Mama(const Mama&) = delete;
  Mama& operator=(const Mama&) = delete;

  // Writes the line that names the object's generation.
  virtual void show() = 0;

 protected:
  Mama() = default;
  ~Mama() = default;
};

// The first generation below Mama.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): no class of the family has one
class Child : public Mama {
 public:
  // Defined in mama.cpp, out of main's sight, so that main cannot tell which table a new object
  // points to, and must read it for each call of show.
  Child();

  // Writes "Child1".
  void show() override;
};

// A child of Child that replaces its parent's line with its own. It is final, so that no class
// can derive from it and deleting one through its own pointer always runs the right destructor.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): no class of the family has one
class GrandChild final : public Child {
 public:
  // Defined in mama.cpp, as Child's is.
  GrandChild();

  // Writes "Child2".
  void show() override;
};

#endif  // LINEAGE_MAMA_H
