/*
 * Starts programs on pipes or terminals, collects what they write and reaps them, all against a
 * deadline. A Process is given the numbers of its three streams, receive polls the test's ends of
 * output and error, and wait or kill turns the wait status into the one a shell shows. A failed
 * system call becomes an exception through check, while a program that overruns its deadline is
 * killed and recorded as a test failure.
 */
#include "process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {

// Reads once what is ready on `stream`, and closes it once it has ended. A terminal whose program
// has gone ends with EIO rather than with end of file.
void readReady(Received& stream) {
  std::array<char, 4096> chunk{};
  const ssize_t got = ::read(stream.from.number(), chunk.data(), chunk.size());
  if (got > 0) {
    stream.text.append(chunk.data(), static_cast<std::size_t>(got));
  } else if (got == 0 || errno != EINTR) {
    // An interrupted read leaves the stream open, to be read again on the next round of receive.
    stream.from.close();
  }
}

// A wait status as a shell shows it: the exit status, or 128 plus the signal that ended the
// program.
int shownStatus(int waitStatus) {
  // A program ended by SIGKILL, signal 9, shows as 137.
  return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
}

}  // namespace

void check(bool succeeded, const char* what) {
  // The message comes from errno, so nothing that may change errno can stand between the failing
  // call and this one.
  if (!succeeded) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

Descriptor::Descriptor(int descriptor) {
  check(descriptor >= 0, "open");
  // The copy gets a number of 3 or more, so putting one stream in place in a new program cannot
  // overwrite the source of another. Close-on-exec keeps it out of started programs, which see
  // only the streams put on 0 to 2.
  number_ = fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(descriptor);
  check(number_ >= 0, "fcntl");
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    close();
    number_ = std::exchange(other.number_, -1);
  }
  return *this;
}

void Descriptor::close() {
  if (number_ >= 0) ::close(number_);
  number_ = -1;
}

std::pair<Descriptor, Descriptor> makePipe() {
  std::array<int, 2> ends{};
  check(pipe(ends.data()) == 0, "pipe");
  return {Descriptor(ends[0]), Descriptor(ends[1])};
}

Terminal makeTerminal(LineDiscipline discipline) {
  int tests = -1;
  int programs = -1;
  check(openpty(&tests, &programs, nullptr, nullptr, nullptr) == 0, "openpty");
  Terminal terminal{Descriptor(tests), Descriptor(programs), ""};
  if (discipline == LineDiscipline::kRaw) {
    // Raw mode turns off echo, line editing and the translation of line feeds, so bytes pass
    // through unchanged.
    termios mode{};
    check(tcgetattr(terminal.programs.number(), &mode) == 0, "tcgetattr");
    cfmakeraw(&mode);
    check(tcsetattr(terminal.programs.number(), TCSANOW, &mode) == 0, "tcsetattr");
  }
  std::array<char, 64> name{};
  check(ttyname_r(terminal.programs.number(), name.data(), name.size()) == 0, "ttyname_r");
  terminal.path = name.data();
  return terminal;
}

void writeAll(const Descriptor& descriptor, std::string_view text) {
  // One write may take only part of the text, so the loop goes on with what is left.
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor.number(), text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    check(written > 0, "write");
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

Process::Process(const std::vector<std::string>& command, std::array<int, 3> streams,
                 const std::vector<std::string>& environment) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int stream = 0; stream < 3; ++stream) {
    const int source = streams.at(static_cast<std::size_t>(stream));
    // A negative number starts the program with that stream closed.
    if (source < 0) {
      posix_spawn_file_actions_addclose(&actions, stream);
    } else {
      posix_spawn_file_actions_adddup2(&actions, source, stream);
    }
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaulted;
  sigemptyset(&defaulted);
  // An ignored signal stays ignored across exec, so SIGPIPE is set back to its default for the
  // program even if the test ignores it.
  sigaddset(&defaulted, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaulted);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  // The pointers lead into the caller's strings, which must live until posix_spawn returns. The
  // first word is used as a path, without a search of PATH.
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  std::vector<char*> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) variables.push_back(*variable);
  for (const std::string& added : environment)
    variables.push_back(const_cast<char*>(added.c_str()));
  variables.push_back(nullptr);

  // The program inherits the limit on the size of the files it writes; the test's own is put back.
  rlimit ownLimit{};
  check(getrlimit(RLIMIT_FSIZE, &ownLimit) == 0, "getrlimit");
  rlimit programLimit = ownLimit;
  // Only the soft limit is lowered, since a process may raise that again up to its hard limit.
  programLimit.rlim_cur = kOutputLimit;
  check(setrlimit(RLIMIT_FSIZE, &programLimit) == 0, "setrlimit");
  const int failed =
      posix_spawn(&pid_, arguments[0], &actions, &attributes, arguments.data(), variables.data());
  check(setrlimit(RLIMIT_FSIZE, &ownLimit) == 0, "setrlimit");
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno, so check cannot report it.
  if (failed != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(failed));
  }
}

Process::~Process() {
  if (pid_ > 0) kill();
}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // The process held so far moves to a local, whose destructor kills it at the end of this
    // block.
    Process ended(std::move(*this));
    pid_ = std::exchange(other.pid_, -1);
  }
  return *this;
}

int Process::wait(Clock::time_point deadline) {
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    check(ended >= 0, "waitpid");
    // With WNOHANG, waitpid returns 0 while the program runs, and the loop looks again a
    // millisecond later.
    if (ended == pid_) break;
    if (Clock::now() >= deadline) {
      ADD_FAILURE() << "the program was still running at the test's deadline and was killed";
      return kill();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  pid_ = -1;
  return shownStatus(status);
}

int Process::kill() {
  int status = 0;
  ::kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return shownStatus(status);
}

// Returns when enough() holds, when both streams have ended or at the deadline, without saying
// which, so the caller has to look at the streams. Both are watched together, so a program cannot
// block on a full pipe of one while the test waits for the other.
void receive(Received& out, Received& err, Clock::time_point deadline,
             const std::function<bool()>& enough) {
  while (!enough()) {
    std::array<pollfd, 2> watched{{{out.from.number(), POLLIN, 0}, {err.from.number(), POLLIN, 0}}};
    if (watched[0].fd < 0 && watched[1].fd < 0) return;
    // Rounded up, so that 0.4 ms left still waits 1 ms instead of counting as none.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    // poll skips an entry whose descriptor is -1.
    const int ready = poll(watched.data(), watched.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    check(ready >= 0, "poll");
    // Any event leads to a read, not just POLLIN: a hang-up can come alone, and only the read that
    // finds the end closes the stream and takes it out of the poll.
    if (watched[0].revents != 0) readReady(out);
    if (watched[1].revents != 0) readReady(err);
  }
}

}  // namespace testsupport
