/*
 * Ends and reaps the child that a ChildProcess owns. A pid_ of -1 means nothing is owned, and each
 * reaping sets it, since the system may give a reaped number to another process.
 */
#include "owned.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

namespace testsupport {

ChildProcess::~ChildProcess() {
  if (pid_ > 0) killAndReap();
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    if (pid_ > 0) killAndReap();
    pid_ = std::exchange(other.pid_, -1);
  }
  return *this;
}

bool ChildProcess::reapIfEnded(int& status) {
  const pid_t ended = waitpid(pid_, &status, WNOHANG);
  if (ended < 0) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
  // Still running: pid_ stays, so the destructor can still kill it.
  if (ended == 0) return false;
  pid_ = -1;
  return true;
}

int ChildProcess::killAndReap() {
  int status = 0;
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

}  // namespace testsupport
