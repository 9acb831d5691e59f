// Tests of the runners and the failing calls that the program tests stand on: what a started
// program is given, how a terminal's end is seen, what the copy of a build tree's test files holds,
// and which calls a choice of FAILING_MALLOCS makes fail.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "pages.h"
#include "process.h"
#include "run.h"
#include "test_tree.h"
#include "tools.h"

namespace {

using testsupport::Input;
using testsupport::Output;
using testsupport::Row;

// The descriptors of this test process that a program it starts would inherit: those not closed
// on exec, such as the ones that the environment gave the test itself.
std::set<int> inheritedDescriptors() {
  std::set<int> inherited;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int descriptor = std::stoi(entry.path().filename().string());
    const int flags = fcntl(descriptor, F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC) == 0) inherited.insert(descriptor);
  }
  return inherited;
}

// A program gets the descriptors that the runner makes only as its three standard streams: ls
// lists its own, which are those three, what the test itself inherited, and the one that ls opens
// to read the folder.
class StartedProgram : public testing::TestWithParam<Row> {};

TEST_P(StartedProgram, HoldsNoDescriptorOfTheRunnersButItsStandardStreams) {
  std::set<int> expected = inheritedDescriptors();
  expected.insert({0, 1, 2});
  int folder = 0;
  while (expected.contains(folder)) ++folder;
  expected.insert(folder);
  const testsupport::Outcome outcome =
      testsupport::run({"/bin/ls", "-1", "/proc/self/fd"}, GetParam());
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  std::set<int> held;
  for (const std::string& line : testsupport::linesOf(outcome.out)) held.insert(std::stoi(line));
  EXPECT_EQ(held, expected) << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(Run, StartedProgram,
                         testing::Values(Row{.name = "OnPipes"},
                                         Row{.name = "FromAnOpenPipe", .from = Input::kOpenPipe},
                                         Row{.name = "FromAFile", .from = Input::kFile},
                                         Row{.name = "ToAFile", .to = Output::kFile},
                                         Row{.name = "ToATerminal", .to = Output::kTerminal}),
                         testing::PrintToStringParamName());

// A terminal whose program has gone ends its reads with EIO, not with an end of file, and the
// runner closes it at once rather than waiting for the deadline.
TEST(Receive, ClosesATerminalWhoseProgramHasGoneAtTheFirstFailedRead) {
  testsupport::Terminal terminal = testsupport::makeTerminal(testsupport::LineDiscipline::kRaw);
  testsupport::writeAll(terminal.programs, "shown");
  terminal.programs.close();
  testsupport::Received out{std::move(terminal.tests), ""};
  testsupport::Received err;
  testsupport::receive(out, err, testsupport::Clock::now() + testsupport::kLongestWait,
                       [] { return false; });
  EXPECT_EQ(out.text, "shown");
  EXPECT_EQ(out.from.number(), -1) << "the terminal was left open";
}

// The copy holds each folder's CTestTestfile.cmake and nothing else, the tree's log least of all.
TEST(TestFilesCopy, HoldsTheTestFilesAndNotTheTreesLog) {
  namespace fs = std::filesystem;
  const fs::path tree = testsupport::scratch("tree_with_a_log");
  fs::remove_all(tree);
  fs::create_directories(tree / "program");
  fs::create_directories(tree / "Testing/Temporary");
  std::ofstream(tree / "CTestTestfile.cmake") << "subdirs(\"program\")\n";
  std::ofstream(tree / "program/CTestTestfile.cmake") << "add_test(passes \"true\")\n";
  std::ofstream(tree / "program/program.o") << "not a test file\n";
  std::ofstream(tree / "Testing/Temporary/LastTest.log") << "the tree's own log\n";
  const testsupport::TestFilesCopy copy(tree.string());
  EXPECT_THROW(copy.lastTestLog(), std::runtime_error) << "the copy holds the tree's log";
  const testsupport::Outcome listed = copy.ctest({"-N"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("Test #1: passes"), std::string::npos) << listed.out;
  EXPECT_EQ(testsupport::contentsOf((tree / "Testing/Temporary/LastTest.log").string()),
            "the tree's own log\n");
  fs::remove_all(tree);
}

// A choice of the preloaded malloc's calls, and what the fixture then says of each request.
struct MallocChoice {
  const char* name;
  std::string chosen;              // FAILING_MALLOCS
  std::vector<std::string> sizes;  // the requests, in order, after the fixture's read
  std::string said;                // what the fixture writes, or "" where the choice is refused

  friend void PrintTo(const MallocChoice& choice, std::ostream* os) { *os << choice.name; }
};

class MallocChoices : public testing::TestWithParam<MallocChoice> {};

TEST_P(MallocChoices, FailTheCallsThatTheyName) {
  SKIP_WITHOUT(testsupport::kFailingMalloc);
  const MallocChoice& choice = GetParam();
  std::vector<std::string> command{MALLOC_FIXTURE};
  command.insert(command.end(), choice.sizes.begin(), choice.sizes.end());
  const bool refused = choice.said.empty();
  testsupport::expectRun(
      command, Row{.name = choice.name,
                   .failingMallocs = choice.chosen,
                   .out = choice.said,
                   .err = refused ? "FAILING_MALLOCS holds no choice of the calls that fail\n" : "",
                   .status = refused ? 128 + 6 : 0});
}

INSTANTIATE_TEST_SUITE_P(
    FailingMalloc, MallocChoices,
    testing::Values(
        MallocChoice{"Second", "2 after read", {"8", "8", "8"}, "8 given\n8 refused\n8 given\n"},
        MallocChoice{
            "SecondAndLater", "2+ after read", {"8", "8", "8"}, "8 given\n8 refused\n8 refused\n"},
        // A request of exactly the size given is counted, and a smaller one is not.
        MallocChoice{"FromASize",
                     "1+ of 24+ bytes after read",
                     {"23", "24", "25"},
                     "23 given\n24 refused\n25 refused\n"},
        MallocChoice{"FirstOfASize",
                     "1 of 24+ bytes after read",
                     {"8", "24", "24"},
                     "8 given\n24 refused\n24 given\n"},
        // A size without a digit is no size, not 0, which would count every request.
        MallocChoice{"SizeWithoutDigits", "1+ of + bytes after read", {"8"}, ""},
        MallocChoice{"NoNumber", "+ after read", {"8"}, ""},
        MallocChoice{"Zero", "0 after read", {"8"}, ""}),
    [](const testing::TestParamInfo<MallocChoice>& choice) {
      return std::string(choice.param.name);
    });

}  // namespace
