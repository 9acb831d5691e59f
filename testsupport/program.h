#ifndef TESTSUPPORT_PROGRAM_H
#define TESTSUPPORT_PROGRAM_H

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// How long any one wait on a program may last before the test gives up on it.
inline constexpr std::chrono::milliseconds kPatience{10'000};

// How much standard output a program may write before the test takes it for a runaway and kills it.
inline constexpr std::size_t kOutputLimit = 4 << 20;

// What a started program's standard input and output are connected to.
enum class Console {
  kPipes,         // standard input and output are pipes held by the test
  kTerminal,      // both are one raw pseudo-terminal held by the test
  kFullDevice,    // standard output is /dev/full, so every write to it fails
  kClosedOutput,  // standard output is a closed descriptor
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
  Program(const std::vector<std::string>& command, Console console = Console::kPipes);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Writes text to the program's standard input, reading its output meanwhile.
  void type(std::string_view text);

  // Ends the program's standard input; a terminal's stays open until the program ends.
  void closeInput();

  // Stops reading standard output, so that the program's next write to it breaks the pipe.
  void closeOutput();

  // Returns the next `bytes` bytes of standard output, or fewer if the bound passes first.
  std::string read(std::size_t bytes, std::chrono::milliseconds bound = kPatience);

  // Waits for the program to end, killing it once the bound passes or its output passes the limit.
  Outcome finish(std::chrono::milliseconds bound = kPatience);

 private:
  using Clock = std::chrono::steady_clock;

  // Moves data between the test and the program until `done` holds or the deadline passes.
  template <class Done>
  void pump(Clock::time_point deadline, Done done);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int error_ = -1;
  std::string unsent_;
  std::string out_;
  std::string err_;
};

// Runs a program to its end with the given standard input, then closed.
Outcome run(const std::vector<std::string>& command, std::string_view input,
            Console console = Console::kPipes);

// A command that runs the program under memcheck, which fails with status 99 on any memory error
// and on any block left allocated at exit.
std::vector<std::string> underMemcheck(const std::string& valgrind, const std::string& program);

// A standard output that cannot be written, and the line that a program must then write to
// standard error.
struct LostOutput {
  std::string name;
  Console console;
  std::string message;
};

// Each way of losing standard output, with the error line that the named program must write.
std::vector<LostOutput> lostOutputs(const std::string& programName);

}  // namespace testsupport

#endif  // TESTSUPPORT_PROGRAM_H
