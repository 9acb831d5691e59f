#include "program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace testsupport {
namespace {

// Throws with the system's reason when a call that must succeed did not.
void check(bool succeeded, const char* what) {
  if (!succeeded) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

void closeIfOpen(int& descriptor) {
  if (descriptor >= 0) close(descriptor);
  descriptor = -1;
}

void setNonBlocking(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFL);
  check(flags >= 0 && fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0, "fcntl");
}

// Reads what is ready into `into`; returns false once the other end is closed.
bool drain(int descriptor, std::string& into) {
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
    if (got > 0) {
      into.append(chunk, static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // A terminal whose program has gone reports EIO instead of end of file.
      return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }
}

// Replaces the child process with the command, or ends it with status 127.
[[noreturn]] void execute(const std::vector<std::string>& command) {
  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  // The test ignores SIGPIPE for itself; the program must get the default back.
  std::signal(SIGPIPE, SIG_DFL);
  execvp(arguments[0], arguments.data());
  _exit(127);
}

}  // namespace

void PrintTo(Console console, std::ostream* os) {
  switch (console) {
    case Console::kPipes:
      *os << "Pipes";
      return;
    case Console::kTerminal:
      *os << "Terminal";
      return;
    case Console::kFullDevice:
      *os << "FullDevice";
      return;
    case Console::kClosedOutput:
      *os << "ClosedOutput";
      return;
  }
}

Program::Program(const std::vector<std::string>& command, Console console) {
  // A program that exits before reading all its input must not kill the test.
  std::signal(SIGPIPE, SIG_IGN);

  int errorPipe[2];
  check(pipe2(errorPipe, O_CLOEXEC) == 0, "pipe2");
  int inputPipe[2] = {-1, -1};
  int outputPipe[2] = {-1, -1};
  int terminal = -1;
  int terminalChild = -1;
  if (console == Console::kTerminal) {
    check(openpty(&terminal, &terminalChild, nullptr, nullptr, nullptr) == 0, "openpty");
    termios mode{};
    check(tcgetattr(terminalChild, &mode) == 0, "tcgetattr");
    cfmakeraw(&mode);
    check(tcsetattr(terminalChild, TCSANOW, &mode) == 0, "tcsetattr");
    check(
        fcntl(terminal, F_SETFD, FD_CLOEXEC) == 0 && fcntl(terminalChild, F_SETFD, FD_CLOEXEC) == 0,
        "fcntl");
  } else {
    check(pipe2(inputPipe, O_CLOEXEC) == 0, "pipe2");
    if (console == Console::kPipes) check(pipe2(outputPipe, O_CLOEXEC) == 0, "pipe2");
  }

  pid_ = fork();
  check(pid_ >= 0, "fork");
  if (pid_ == 0) {
    if (console == Console::kTerminal) {
      setsid();
      ioctl(terminalChild, TIOCSCTTY, 0);
      dup2(terminalChild, STDIN_FILENO);
      dup2(terminalChild, STDOUT_FILENO);
    } else {
      dup2(inputPipe[0], STDIN_FILENO);
      if (console == Console::kPipes) {
        dup2(outputPipe[1], STDOUT_FILENO);
      } else if (console == Console::kFullDevice) {
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        if (full < 0) _exit(127);
        dup2(full, STDOUT_FILENO);
      } else {
        close(STDOUT_FILENO);
      }
    }
    dup2(errorPipe[1], STDERR_FILENO);
    execute(command);
  }

  close(errorPipe[1]);
  error_ = errorPipe[0];
  if (console == Console::kTerminal) {
    close(terminalChild);
    input_ = terminal;
    output_ = dup(terminal);
    check(output_ >= 0 && fcntl(output_, F_SETFD, FD_CLOEXEC) == 0, "dup");
  } else {
    close(inputPipe[0]);
    input_ = inputPipe[1];
    if (console == Console::kPipes) {
      close(outputPipe[1]);
      output_ = outputPipe[0];
    }
  }
  for (const int descriptor : {input_, output_, error_}) {
    if (descriptor >= 0) setNonBlocking(descriptor);
  }
}

Program::~Program() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  closeIfOpen(input_);
  closeIfOpen(output_);
  closeIfOpen(error_);
}

template <class Done>
void Program::pump(Clock::time_point deadline, Done done) {
  while (!done()) {
    pollfd watched[3];
    nfds_t count = 0;
    if (input_ >= 0 && !unsent_.empty()) watched[count++] = {input_, POLLOUT, 0};
    if (output_ >= 0) watched[count++] = {output_, POLLIN, 0};
    if (error_ >= 0) watched[count++] = {error_, POLLIN, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (count == 0 || left.count() <= 0) return;
    const int ready = poll(watched, count, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    check(ready >= 0, "poll");
    for (nfds_t i = 0; i < count; ++i) {
      if (watched[i].revents == 0) continue;
      const int descriptor = watched[i].fd;
      if (descriptor == input_) {
        const ssize_t sent = write(input_, unsent_.data(), unsent_.size());
        if (sent > 0) {
          unsent_.erase(0, static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
          // The program has stopped reading; what it did not take is dropped.
          unsent_.clear();
        }
      } else if (descriptor == output_) {
        if (!drain(output_, out_)) closeIfOpen(output_);
      } else if (!drain(error_, err_)) {
        closeIfOpen(error_);
      }
    }
  }
}

void Program::type(std::string_view text) {
  unsent_.append(text);
  pump(Clock::now() + kPatience, [this] { return unsent_.empty(); });
}

void Program::closeInput() {
  if (input_ != output_) closeIfOpen(input_);
}

void Program::closeOutput() {
  if (input_ == output_) return;
  closeIfOpen(output_);
  out_.clear();
}

std::string Program::read(std::size_t bytes, std::chrono::milliseconds bound) {
  pump(Clock::now() + bound, [&] { return out_.size() >= bytes; });
  const std::size_t taken = std::min(bytes, out_.size());
  std::string head = out_.substr(0, taken);
  out_.erase(0, taken);
  return head;
}

Outcome Program::finish(std::chrono::milliseconds bound) {
  const Clock::time_point deadline = Clock::now() + bound;
  Outcome outcome;
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    check(ended >= 0, "waitpid");
    if (ended == pid_) break;
    if (Clock::now() >= deadline || out_.size() > kOutputLimit) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      outcome.killed = true;
      break;
    }
    pump(std::min(deadline, Clock::now() + std::chrono::milliseconds(5)), [] { return false; });
    if (output_ < 0 && error_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  pid_ = -1;
  // Whatever the program wrote before it ended is still waiting in the pipes.
  pump(Clock::now() + std::chrono::milliseconds(500), [this] { return output_ < 0 && error_ < 0; });
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.out = std::move(out_);
  outcome.err = std::move(err_);
  return outcome;
}

Outcome run(const std::vector<std::string>& command, std::string_view input, Console console) {
  Program program(command, console);
  program.type(input);
  program.closeInput();
  return program.finish();
}

std::vector<std::string> underMemcheck(const std::string& valgrind, const std::string& program) {
  return {valgrind, "--quiet", "--error-exitcode=99", "--leak-check=full", "--show-leak-kinds=all",
          "--errors-for-leak-kinds=all",
          // Leaves a program's own replacement allocation functions in force.
          "--soname-synonyms=somalloc=nouserintercepts", program};
}

std::vector<LostOutput> lostOutputs(const std::string& programName) {
  return {{"FullDevice", Console::kFullDevice,
           programName + ": write error: No space left on device\n"},
          {"ClosedDescriptor", Console::kClosedOutput,
           programName + ": write error: Bad file descriptor\n"}};
}

}  // namespace testsupport
