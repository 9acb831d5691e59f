#ifndef TESTSUPPORT_PROGRAM_H
#define TESTSUPPORT_PROGRAM_H

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "owned.h"

namespace testsupport {

// How long any one wait on a program may last before the test gives up on it.
inline constexpr std::chrono::milliseconds kLongestWait{10'000};

// How much standard output a program may write before the test takes it for a runaway and kills it.
inline constexpr std::size_t kOutputLimit = 4 << 20;

// How the test talks with a started program.
enum class Console {
  kPipes,            // standard input and output are pipes held by the test
  kRawTerminal,      // both are one pseudo-terminal that passes each byte on as it comes
  kEchoingTerminal,  // both are one pseudo-terminal that echoes and edits lines, as a user's does
};

// Where a program's standard input comes from.
enum class Input {
  kPipe,        // a pipe that the test types into
  kNullDevice,  // /dev/null, which ends at once
  kDirectory,   // a directory, which cannot be read
  kClosed,      // a closed descriptor
  kSocket,      // a socket that the test types into and can reset
};

// Where a program's standard output goes.
enum class Output {
  kPipe,        // a pipe that the test reads
  kFullDevice,  // /dev/full, which fails every write
  kClosed,      // a closed descriptor
};

// Shows a console by name wherever GoogleTest prints a test parameter.
void PrintTo(Console console, std::ostream* os);

// How a program ended, and what it wrote that the test had not read yet.
struct Outcome {
  std::string out;      // the rest of standard output
  std::string err;      // all of standard error
  int exitCode = -1;    // the exit status, or -1 if it did not exit
  int signal = 0;       // the signal that ended it, or 0
  bool killed = false;  // whether the test killed it for taking too long or writing too much
};

// A program running under the test's control, with its standard error on a pipe.
class Program {
 public:
  explicit Program(const std::vector<std::string>& command, Console console = Console::kPipes);
  Program(const std::vector<std::string>& command, Input input, Output output);

  // Writes text to the program's standard input, reading its output meanwhile.
  void type(std::string_view text);

  // Ends the program's standard input. A terminal cannot end it apart from its output, so on one
  // this throws std::logic_error.
  void closeInput();

  // Stops reading standard output, so that the program's next write breaks the pipe. On a
  // terminal, which has no pipe to break, this throws std::logic_error.
  void closeOutput();

  // Drops a socket's connection with data left unread on the test's side, so that once the
  // program has taken what was typed, its next read fails with ECONNRESET.
  void resetInput();

  // Returns the next `bytes` bytes of standard output, or fewer if the bound passes first.
  std::string read(std::size_t bytes, std::chrono::milliseconds bound = kLongestWait);

  // Returns standard output up to and including `text`, or all of it if the bound passes first.
  std::string readThrough(std::string_view text, std::chrono::milliseconds bound = kLongestWait);

  // Waits for the program to end, killing it once the bound passes or its output passes the limit.
  Outcome finish(std::chrono::milliseconds bound = kLongestWait);

 private:
  using Clock = std::chrono::steady_clock;

  void startOnPipes(const std::vector<std::string>& command, Input input, Output output);
  void startOnTerminal(const std::vector<std::string>& command);

  // Starts the command with these descriptors as its standard input and output, where -1 leaves
  // one closed, and with its standard error on a pipe of the test's.
  void launch(const std::vector<std::string>& command, int childInput, int childOutput);

  // Moves data between the test and the program until `done` holds or the deadline passes.
  template <class Done>
  void pump(Clock::time_point deadline, Done done);

  // Waits once for the descriptors to be ready and serves those that are; returns false when
  // nothing is left to watch or the deadline has passed.
  bool exchange(Clock::time_point deadline);

  // Writes as much of the unsent input as the program's standard input takes now.
  void send();

  // Takes the first `bytes` bytes of the standard output received so far.
  std::string take(std::size_t bytes);

  Console console_;
  Descriptor input_;
  Descriptor output_;
  Descriptor error_;
  Descriptor inputPeer_;  // the test's copy of the program's end of an input socket
  std::string unsent_;
  std::string out_;
  std::string err_;
  // Declared last so that it goes first: a running program is killed before its descriptors close.
  ChildProcess child_;
};

// Text as a terminal shows it, with each carriage return and line feed turned into a line feed.
std::string withLineFeeds(std::string_view shown);

// Runs a program with a socket on standard input that is reset once `typed` has been sent into it,
// so that the program's read after that text fails with ECONNRESET.
Outcome runWithInputReset(const std::vector<std::string>& command, std::string_view typed,
                          Output output);

// A command that runs the program from a shell that ignores SIGPIPE, which the program inherits,
// so that its writes to a pipe whose reader has gone fail with EPIPE instead of ending it.
std::vector<std::string> ignoringSigpipe(const std::string& program);

// Runs a program to its end with the given standard input, then closed.
Outcome run(const std::vector<std::string>& command, std::string_view input);

// A run of a program under memcheck, which fails it with status 99 on any memory error and on any
// block left allocated at exit, and how the run must end when memory is handled well.
struct CheckedRun {
  const char* name;
  std::string program;
  std::string input;
  std::string err;
  int exitCode;

  friend void PrintTo(const CheckedRun& checkedRun, std::ostream* os) { *os << checkedRun.name; }
};

// Runs the program under the given valgrind with its input, then closed.
Outcome runUnderMemcheck(const std::string& valgrind, const CheckedRun& checkedRun);

// Standard input and output that end or fail, and what a program must then write.
struct StreamCase {
  std::string name;
  Input input;
  Output output;
  std::string out;  // all of standard output, or "" when it does not reach the test
  std::string err;  // one line for each failure, the read error before the write error
  int exitCode;

  friend void PrintTo(const StreamCase& streamCase, std::ostream* os) { *os << streamCase.name; }
};

// Every pairing of an input and an output but the two pipes, for the named program, which writes
// `endOfInput` when its input ends or fails before anything is read.
std::vector<StreamCase> streamCases(const std::string& programName, const std::string& endOfInput);

// Runs a program on a stream case. When its input is a pipe, the test types `typed` into it and
// leaves it open, so that only the program's own handling of the failure can end it.
Outcome run(const std::vector<std::string>& command, const StreamCase& streamCase,
            std::string_view typed);

}  // namespace testsupport

#endif  // TESTSUPPORT_PROGRAM_H
