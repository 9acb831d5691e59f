#ifndef TESTSUPPORT_PROCESS_H
#define TESTSUPPORT_PROCESS_H

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using Clock = std::chrono::steady_clock;

// How long the test waits for a program to end, or to show what it waits for, before it gives up.
inline constexpr std::chrono::milliseconds kLongestWait{10'000};

// How long a command of the pages may run, a build of a learner's tree or cachegrind's runs among
// them, far above what it takes on a loaded machine of two cores, so that only a hang reaches it.
inline constexpr std::chrono::milliseconds kLongestCommand{300'000};

// How much a program may write, to the test or to a file, before the test takes it for a runaway.
inline constexpr std::size_t kOutputLimit = 4 << 20;

// Throws with the system's reason when a call that must succeed did not.
void check(bool succeeded, const char* what);

// An open file descriptor, closed when its owner goes.
class Descriptor {
 public:
  Descriptor() = default;
  // Takes `descriptor`, moved above standard error and closed on exec, so that a program gets it
  // only as one of its standard streams; throws if it is -1.
  explicit Descriptor(int descriptor);
  ~Descriptor() { close(); }
  Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  // The descriptor's number, or -1 when none is held.
  int number() const { return number_; }

  void close();

 private:
  int number_ = -1;
};

// The reading and the writing end of a new pipe.
std::pair<Descriptor, Descriptor> makePipe();

// How a new pseudo-terminal treats what passes through it.
enum class LineDiscipline {
  kEditing,  // it echoes and edits lines, as a user's does, and shows each line end as "\r\n"
  kRaw,      // it passes each byte on unchanged
};

// The test's side and the program's side of a new pseudo-terminal, and the program side's path.
struct Terminal {
  Descriptor tests;
  Descriptor programs;
  std::string path;
};

Terminal makeTerminal(LineDiscipline discipline);

// Writes all of `text` to a descriptor that can take it without waiting; throws if it cannot.
void writeAll(const Descriptor& descriptor, std::string_view text);

// What a program wrote, and how it ended.
struct Outcome {
  std::string out;  // what the test read of standard output
  std::string err;  // what the test read of standard error
  int status = -1;  // the exit status, or 128 plus the number of the signal that ended it
  // For a file on standard input, what is left of it from where the program left its offset.
  std::string rest;
};

// A started program, killed and reaped when its owner goes if it has not ended.
class Process {
 public:
  // Starts `command` with these descriptors as its standard input, output and error, where -1
  // leaves a stream closed, and with `environment` added to the test's own. SIGPIPE has its
  // default action in the program, whatever it has in the test, and a file that the program writes
  // past kOutputLimit ends it with SIGXFSZ.
  Process(const std::vector<std::string>& command, std::array<int, 3> streams,
          const std::vector<std::string>& environment = {});
  Process() = default;
  ~Process();
  Process(Process&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Waits for the program to end and returns its status as Outcome gives it; past the deadline it
  // kills the program and fails the test.
  int wait(Clock::time_point deadline);

  // Kills the program, and returns its status as Outcome gives it.
  int kill();

 private:
  pid_t pid_ = -1;
};

// A stream that a program writes and the test reads: the test's end, and what has come so far.
struct Received {
  Descriptor from;
  std::string text;
};

// Reads what comes on each stream that is still open, closing each at its end, until `enough`
// holds, both streams have ended or the deadline passes.
void receive(Received& out, Received& err, Clock::time_point deadline,
             const std::function<bool()>& enough);

}  // namespace testsupport

#endif  // TESTSUPPORT_PROCESS_H
