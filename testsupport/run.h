#ifndef TESTSUPPORT_RUN_H
#define TESTSUPPORT_RUN_H

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "process.h"

namespace testsupport {

// Where a run's standard input comes from.
enum class Input {
  kPipe,         // a pipe that holds the row's text and is then closed
  kOpenPipe,     // a pipe that holds the text and stays open, so that only the program can end
  kNonBlocking,  // an open pipe that does not wait: once the text is out, a read fails with EAGAIN
  kFile,         // a file that holds the text
  kNullDevice,   // /dev/null, which ends at once
  kDirectory,    // the root directory, whose read fails with "Is a directory"
  kClosed,       // a closed descriptor, whose read fails with "Bad file descriptor"
  kResetSocket,  // a socket that gives the text, then fails with "Connection reset by peer"
};

// Where a run's standard output goes.
enum class Output {
  kPipe,        // a pipe that the test reads
  kFile,        // a file that the test reads once the program has ended
  kTerminal,    // a pseudo-terminal that passes each byte on unchanged; the program writes by line
  kFullDevice,  // /dev/full, whose writes fail with "No space left on device"
  kClosed,      // a closed descriptor, whose writes fail with "Bad file descriptor"
  kBrokenPipe,  // a pipe whose reader has gone: a write raises SIGPIPE, or fails with "Broken pipe"
};

// The output's name, as a test's name shows it.
const char* nameOf(Output output);

// Whether the test can read what the program writes to `output`.
bool readable(Output output);

// Names a test of an output and a row, which has a name of its own: the output's, then the row's.
template <class Named>
std::string outputThenRowName(const testing::TestParamInfo<std::tuple<Output, Named>>& info) {
  return std::string(nameOf(std::get<0>(info.param))) + std::get<1>(info.param).name;
}

// One row of a program's table: what the program is given and where its standard streams are,
// then, written out in full, what it must write on each and how it must end.
struct Row {
  const char* name;
  std::string input = "";
  Input from = Input::kPipe;
  Output to = Output::kPipe;
  // For a test-only program: "N" fails its Nth allocation, and "N+" that and every later one.
  std::string failingAllocations = "";
  // The same for the C library's malloc, in any program, counted from the program's start;
  // " of S+ bytes" after it counts only the calls for S bytes or more, and " after read" only
  // those from the first read of standard input on.
  std::string failingMallocs = "";
  // Which writes to standard output strace makes fail with EIO, in its own "when" form: "N" fails
  // the Nth, and "N+" that and every later one.
  std::string failingWrites = "";
  // The same for the reads of standard input.
  std::string failingReads = "";
  // Which writes to standard output strace skips, in the same form, while it tells the program
  // that each wrote `claimedBytes` bytes, so that the program must write the rest itself.
  std::string shortWrites = "";
  int claimedBytes = 0;
  // All of standard output; none where the test cannot read it, as from /dev/full.
  std::optional<std::string> out = std::nullopt;
  std::string err = "";
  int status = 0;  // the exit status, or 128 plus the number of the signal that ended it
  // For a file on standard input, what the next reader of the same open file gets.
  std::optional<std::string> rest = std::nullopt;
  // How long the program may run before the test kills it as hung.
  std::chrono::milliseconds longest = kLongestWait;

  friend void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }
};

// The row with its standard output going to `output`.
Row onOutput(Row row, Output output);

// Text made of `times` copies of `text`.
std::string repeated(const std::string& text, int times);

// Runs `command` to its end as `row` says, and returns what it wrote and how it ended.
Outcome run(const std::vector<std::string>& command, const Row& row);

// Runs `command` as `row` says, and expects exactly the row's output, error and status. A row
// whose output the test can read must give it, and one whose output it cannot read must not.
void expectRun(const std::vector<std::string>& command, const Row& row);

}  // namespace testsupport

#endif  // TESTSUPPORT_RUN_H
