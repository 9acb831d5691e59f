#include "program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>

namespace testsupport {
namespace {

// Throws with the system's reason when a call that must succeed did not.
void check(bool succeeded, const char* what) {
  if (!succeeded) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Takes ownership of a new descriptor, closed on exec and numbered above standard error, so that
// setting up a child's standard streams can never overwrite it.
Descriptor own(int descriptor) {
  check(descriptor >= 0, "open");
  if (descriptor <= STDERR_FILENO) {
    Descriptor moved(fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    ::close(descriptor);
    check(moved.isOpen(), "fcntl");
    return moved;
  }
  Descriptor owned(descriptor);
  check(fcntl(descriptor, F_SETFD, FD_CLOEXEC) == 0, "fcntl");
  return owned;
}

// A new pipe's reading and writing ends.
std::pair<Descriptor, Descriptor> makePipe() {
  std::array<int, 2> ends{};
  check(pipe(ends.data()) == 0, "pipe");
  return {own(ends[0]), own(ends[1])};
}

void setNonBlocking(const Descriptor& descriptor) {
  if (!descriptor.isOpen()) return;
  const int flags = fcntl(descriptor.get(), F_GETFL);
  check(flags >= 0 && fcntl(descriptor.get(), F_SETFL, flags | O_NONBLOCK) == 0, "fcntl");
}

// Reads what is ready into `into`; returns false once the other end is closed.
bool drain(const Descriptor& descriptor, std::string& into) {
  std::array<char, 4096> chunk{};
  for (;;) {
    const ssize_t got = ::read(descriptor.get(), chunk.data(), chunk.size());
    if (got > 0) {
      into.append(chunk.data(), static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // A terminal whose program has gone reports EIO instead of end of file.
      return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }
}

// Reads what is ready from a descriptor, and closes it once its other end is closed.
void receive(Descriptor& descriptor, std::string& into) {
  if (!drain(descriptor, into)) descriptor.reset();
}

// Gives the child a descriptor as one of its standard streams, or leaves that stream closed.
void connect(int source, int standardStream) {
  if (source < 0) {
    ::close(standardStream);
  } else {
    dup2(source, standardStream);
  }
}

const char* nameOf(Console console) {
  switch (console) {
    case Console::kPipes:
      return "Pipes";
    case Console::kRawTerminal:
      return "RawTerminal";
    case Console::kEchoingTerminal:
      return "EchoingTerminal";
  }
  return "?";
}

const char* nameOf(Input input) {
  switch (input) {
    case Input::kPipe:
      return "Typed";
    case Input::kNullDevice:
      return "NullDevice";
    case Input::kDirectory:
      return "Directory";
    case Input::kClosed:
      return "ClosedInput";
    case Input::kSocket:
      return "Socket";
  }
  return "?";
}

const char* nameOf(Output output) {
  switch (output) {
    case Output::kPipe:
      return "Pipe";
    case Output::kFullDevice:
      return "FullDevice";
    case Output::kClosed:
      return "ClosedOutput";
  }
  return "?";
}

// The system's text for the error that reading this input causes, or nothing if it causes none.
std::string_view readErrorOf(Input input) {
  if (input == Input::kDirectory) return "Is a directory";
  if (input == Input::kClosed) return "Bad file descriptor";
  return "";
}

// The system's text for the error that writing to this output causes, or nothing if none.
std::string_view writeErrorOf(Output output) {
  if (output == Output::kFullDevice) return "No space left on device";
  if (output == Output::kClosed) return "Bad file descriptor";
  return "";
}

// The line that a program writes on standard error for a failed read or write, or nothing.
std::string errorLine(const std::string& programName, std::string_view access,
                      std::string_view reason) {
  if (reason.empty()) return "";
  return programName + ": " + std::string(access) + " error: " + std::string(reason) + "\n";
}

}  // namespace

void PrintTo(Console console, std::ostream* os) { *os << nameOf(console); }

Program::Program(const std::vector<std::string>& command, Console console) : console_(console) {
  if (console == Console::kPipes) {
    startOnPipes(command, Input::kPipe, Output::kPipe);
  } else {
    startOnTerminal(command);
  }
}

Program::Program(const std::vector<std::string>& command, Input input, Output output)
    : console_(Console::kPipes) {
  startOnPipes(command, input, output);
}

void Program::startOnPipes(const std::vector<std::string>& command, Input input, Output output) {
  Descriptor childInput;
  switch (input) {
    case Input::kPipe:
      std::tie(childInput, input_) = makePipe();
      break;
    case Input::kNullDevice:
      childInput = own(open("/dev/null", O_RDONLY));
      break;
    case Input::kDirectory:
      childInput = own(open("/", O_RDONLY | O_DIRECTORY));
      break;
    case Input::kClosed:
      break;
    case Input::kSocket: {
      std::array<int, 2> ends{};
      check(socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()) == 0, "socketpair");
      input_ = own(ends[0]);
      childInput = own(ends[1]);
      inputPeer_ = own(fcntl(childInput.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
      break;
    }
  }
  Descriptor childOutput;
  switch (output) {
    case Output::kPipe:
      std::tie(output_, childOutput) = makePipe();
      break;
    case Output::kFullDevice:
      childOutput = own(open("/dev/full", O_WRONLY));
      break;
    case Output::kClosed:
      break;
  }
  launch(command, childInput.get(), childOutput.get());
}

void Program::startOnTerminal(const std::vector<std::string>& command) {
  int terminal = -1;
  int childSide = -1;
  check(openpty(&terminal, &childSide, nullptr, nullptr, nullptr) == 0, "openpty");
  input_ = own(terminal);
  const Descriptor childTerminal = own(childSide);
  // A new pseudo-terminal starts out echoing and editing lines, as a user's terminal does.
  if (console_ == Console::kRawTerminal) {
    termios mode{};
    check(tcgetattr(childTerminal.get(), &mode) == 0, "tcgetattr");
    cfmakeraw(&mode);
    check(tcsetattr(childTerminal.get(), TCSANOW, &mode) == 0, "tcsetattr");
  }
  output_ = own(fcntl(input_.get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
  launch(command, childTerminal.get(), childTerminal.get());
}

void Program::launch(const std::vector<std::string>& command, int childInput, int childOutput) {
  // A program that exits before reading all its input must not kill the test.
  std::signal(SIGPIPE, SIG_IGN);
  auto [errorRead, errorWrite] = makePipe();
  // Built before the fork, because the child may only make async-signal-safe calls.
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);

  const pid_t pid = fork();
  check(pid >= 0, "fork");
  if (pid == 0) {
    connect(childInput, STDIN_FILENO);
    connect(childOutput, STDOUT_FILENO);
    connect(errorWrite.get(), STDERR_FILENO);
    // The test ignores SIGPIPE for itself; the program must get the default back.
    std::signal(SIGPIPE, SIG_DFL);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  child_ = ChildProcess(pid);
  error_ = std::move(errorRead);
  for (const Descriptor* held : {&input_, &output_, &error_}) setNonBlocking(*held);
}

template <class Done>
void Program::pump(Clock::time_point deadline, Done done) {
  while (!done() && exchange(deadline)) {
  }
}

bool Program::exchange(Clock::time_point deadline) {
  const bool sending = input_.isOpen() && !unsent_.empty();
  if (!sending && !output_.isOpen() && !error_.isOpen()) return false;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() <= 0) return false;
  // poll skips an entry whose descriptor is -1.
  std::array<pollfd, 3> watched{{{sending ? input_.get() : -1, POLLOUT, 0},
                                 {output_.get(), POLLIN, 0},
                                 {error_.get(), POLLIN, 0}}};
  const int ready = poll(watched.data(), watched.size(), static_cast<int>(left.count()));
  if (ready < 0 && errno == EINTR) return true;
  check(ready >= 0, "poll");
  if (watched[0].revents != 0) send();
  if (watched[1].revents != 0) receive(output_, out_);
  if (watched[2].revents != 0) receive(error_, err_);
  return true;
}

void Program::send() {
  const ssize_t sent = write(input_.get(), unsent_.data(), unsent_.size());
  if (sent > 0) {
    unsent_.erase(0, static_cast<std::size_t>(sent));
  } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
    // The program has stopped reading; what it did not take is dropped.
    unsent_.clear();
  }
}

std::string Program::take(std::size_t bytes) {
  const std::size_t taken = std::min(bytes, out_.size());
  std::string head = out_.substr(0, taken);
  out_.erase(0, taken);
  return head;
}

void Program::type(std::string_view text) {
  unsent_.append(text);
  pump(Clock::now() + kLongestWait, [this] { return unsent_.empty(); });
}

void Program::closeInput() {
  if (console_ != Console::kPipes) throw std::logic_error("a terminal's input cannot be closed");
  input_.reset();
}

void Program::closeOutput() {
  if (console_ != Console::kPipes) throw std::logic_error("a terminal's output cannot be closed");
  output_.reset();
  out_.clear();
}

void Program::resetInput() {
  if (!inputPeer_.isOpen()) throw std::logic_error("only a socket's input can be reset");
  // A socket closed with data unread makes its peer's next read fail once that peer's data is out.
  check(::write(inputPeer_.get(), "", 1) == 1, "write");
  input_.reset();
  inputPeer_.reset();
}

std::string Program::read(std::size_t bytes, std::chrono::milliseconds bound) {
  pump(Clock::now() + bound, [&] { return out_.size() >= bytes; });
  return take(bytes);
}

std::string Program::readThrough(std::string_view text, std::chrono::milliseconds bound) {
  pump(Clock::now() + bound, [&] { return out_.find(text) != std::string::npos; });
  const std::size_t found = out_.find(text);
  return take(found == std::string::npos ? out_.size() : found + text.size());
}

Outcome Program::finish(std::chrono::milliseconds bound) {
  const Clock::time_point deadline = Clock::now() + bound;
  Outcome outcome;
  int status = 0;
  while (!child_.reapIfEnded(status)) {
    if (Clock::now() >= deadline || out_.size() > kOutputLimit) {
      status = child_.killAndReap();
      outcome.killed = true;
      break;
    }
    pump(std::min(deadline, Clock::now() + std::chrono::milliseconds(5)), [] { return false; });
    // With nothing left to watch, pump returns at once.
    if (!output_.isOpen() && !error_.isOpen()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Whatever the program wrote before it ended is still waiting in the pipes.
  pump(Clock::now() + std::chrono::milliseconds(500),
       [this] { return !output_.isOpen() && !error_.isOpen(); });
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.out = std::move(out_);
  outcome.err = std::move(err_);
  return outcome;
}

std::string withLineFeeds(std::string_view shown) {
  std::string text;
  for (std::size_t at = 0; at < shown.size(); ++at) {
    if (shown.compare(at, 2, "\r\n") != 0) text += shown[at];
  }
  return text;
}

Outcome run(const std::vector<std::string>& command, std::string_view input) {
  Program program(command);
  program.type(input);
  program.closeInput();
  return program.finish();
}

Outcome runWithInputReset(const std::vector<std::string>& command, std::string_view typed,
                          Output output) {
  Program program(command, Input::kSocket, output);
  program.type(typed);
  program.resetInput();
  return program.finish();
}

std::vector<std::string> ignoringSigpipe(const std::string& program) {
  return {"/bin/sh", "-c", "trap '' PIPE && exec \"$0\"", program};
}

Outcome runUnderMemcheck(const std::string& valgrind, const CheckedRun& checkedRun) {
  return run({valgrind, "--quiet", "--error-exitcode=99", "--leak-check=full",
              "--show-leak-kinds=all", "--errors-for-leak-kinds=all",
              // Leaves a program's own replacement allocation functions in force.
              "--soname-synonyms=somalloc=nouserintercepts", checkedRun.program},
             checkedRun.input);
}

std::vector<StreamCase> streamCases(const std::string& programName, const std::string& endOfInput) {
  std::vector<StreamCase> cases;
  for (const Input input : {Input::kPipe, Input::kNullDevice, Input::kDirectory, Input::kClosed}) {
    for (const Output output : {Output::kPipe, Output::kFullDevice, Output::kClosed}) {
      if (input == Input::kPipe && output == Output::kPipe) continue;
      const std::string err = errorLine(programName, "read", readErrorOf(input)) +
                              errorLine(programName, "write", writeErrorOf(output));
      cases.push_back({std::string(nameOf(input)) + "Into" + nameOf(output), input, output,
                       output == Output::kPipe ? endOfInput : "", err, err.empty() ? 0 : 1});
    }
  }
  return cases;
}

Outcome run(const std::vector<std::string>& command, const StreamCase& streamCase,
            std::string_view typed) {
  Program program(command, streamCase.input, streamCase.output);
  if (streamCase.input == Input::kPipe) program.type(typed);
  return program.finish();
}

}  // namespace testsupport
