#ifndef TESTSUPPORT_OWNED_H
#define TESTSUPPORT_OWNED_H

#include <sys/types.h>
#include <unistd.h>

#include <utility>

namespace testsupport {

// An open file descriptor that is closed when its owner goes, so that no early exit leaks it.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  // The descriptor's number, or -1 when none is held.
  int get() const { return descriptor_; }

  bool isOpen() const { return descriptor_ >= 0; }

  // Closes the descriptor, if one is held.
  void reset() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
  }

 private:
  int descriptor_ = -1;
};

// A started child process, which is killed and reaped when its owner goes unless it was reaped.
class ChildProcess {
 public:
  ChildProcess() = default;
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Reaps the process if it has ended, storing its wait status; returns whether it had.
  bool reapIfEnded(int& status);

  // Kills the process and reaps it; returns its wait status.
  int killAndReap();

 private:
  pid_t pid_ = -1;
};

}  // namespace testsupport

#endif  // TESTSUPPORT_OWNED_H
