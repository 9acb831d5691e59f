#ifndef TEARDOWN_BASE_H
#define TEARDOWN_BASE_H

#include <cstddef>

// The root class; its destructor is virtual so that deleting through a Base
// pointer also runs the destructor of the object's own class.
class Base {
 public:
  Base();
  virtual ~Base();
  Base(const Base&) = delete;
  Base& operator=(const Base&) = delete;

  // Announces the work this class does.
  virtual void doSomething();
};

// A Base that owns a buffer of its own, released only when its own destructor runs.
class Derived : public Base {
 public:
  // How many bytes the buffer holds.
  static constexpr std::size_t kBufferBytes = 100;

  Derived();
  ~Derived() override;
  Derived(const Derived&) = delete;
  Derived& operator=(const Derived&) = delete;

  // Announces its own work, then Base's.
  void doSomething() override;

 private:
  // Comes from new[] in the constructor and goes back with delete[] in the destructor.
  char* buffer;
};

#endif  // TEARDOWN_BASE_H
