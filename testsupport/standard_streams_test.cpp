// Checks a program's failure report in a child process whose standard streams are real files,
// devices and terminals, so that each read and write fails as the system makes it fail. Each
// program's test binary builds this file against its own copy of the report.

#include "standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <string>

#include "process.h"

namespace {

using testsupport::Descriptor;

// Makes `path`, opened with `flags`, the process's descriptor `number`.
void openAs(int number, const char* path, int flags) {
  const int opened = open(path, flags, 0600);
  if (opened < 0 || dup2(opened, number) < 0) std::abort();
  close(opened);
}

// Makes a new pipe that holds `text`, and has no writer left, the process's standard input.
void inputFromPipe(const char* text) {
  auto [reading, writing] = testsupport::makePipe();
  testsupport::writeAll(writing, text);
  if (dup2(reading.number(), STDIN_FILENO) < 0) std::abort();
}

// The test's side of the terminal that a scenario writes to.
Descriptor terminalSide;

// One run of the report: where the standard streams are, then what the program does with them.
struct Scenario {
  const char* name;
  void (*prepare)();   // sets up the standard streams before the report stands under them
  bool (*act)();       // reads and writes as a program would; false if the streams misbehaved
  const char* report;  // all that standard error must hold, as a regular expression

  friend void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }
};

// Exits with the report's status if the scenario's streams behaved as they must, and with 99 if
// not.
[[noreturn]] void runAndReport(const Scenario& scenario) {
  scenario.prepare();
  StandardStreams report("program");
  const bool behaved = scenario.act();
  const int status = report.finish();
  _exit(behaved ? status : 99);
}

class ReportedStreams : public testing::TestWithParam<Scenario> {};

TEST_P(ReportedStreams, FailAtTheCallThatFailsAndKeepTheFirstCause) {
  EXPECT_EXIT(runAndReport(GetParam()), testing::ExitedWithCode(1), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ReportedStreams,
    testing::Values(
        // A flush that the device refuses fails std::cout at once.
        Scenario{"FailedFlush", [] { openAs(STDOUT_FILENO, "/dev/full", O_WRONLY); },
                 [] {
                   std::cout << "text" << std::flush;
                   return std::cout.bad();
                 },
                 "^program: write error: No space left on device\n$"},
        // On a terminal a line is written as it ends, so a hung-up terminal fails it at once.
        Scenario{"FailedLineOnATerminal",
                 [] {
                   testsupport::Terminal terminal =
                       testsupport::makeTerminal(testsupport::LineDiscipline::kRaw);
                   if (dup2(terminal.programs.number(), STDOUT_FILENO) < 0) std::abort();
                   terminalSide = std::move(terminal.tests);
                 },
                 [] {
                   terminalSide.close();
                   std::cout << "line\n";
                   return std::cout.bad();
                 },
                 "^program: write error: Input/output error\n$"},
        // Output still buffered when the run ends is written, and reported, by finish.
        Scenario{"FailedFinalFlush", [] { openAs(STDOUT_FILENO, "/dev/full", O_WRONLY); },
                 [] {
                   std::cout << "text";
                   return std::cout.good();
                 },
                 "^program: write error: No space left on device\n$"},
        // A file that may grow by only 4 bytes takes part of the text, and then refuses the rest.
        Scenario{"ShortWriteThenFailure",
                 [] {
                   std::string path = testing::TempDir() + "short_XXXXXX";
                   const int file = mkstemp(path.data());
                   if (file < 0 || dup2(file, STDOUT_FILENO) < 0) std::abort();
                   unlink(path.c_str());
                   std::signal(SIGXFSZ, SIG_IGN);
                 },
                 [] {
                   // The limit is lifted before the report, which the test reads from a file.
                   rlimit limit{};
                   getrlimit(RLIMIT_FSIZE, &limit);
                   const rlimit small{4, limit.rlim_max};
                   setrlimit(RLIMIT_FSIZE, &small);
                   std::cout << "text and more" << std::flush;
                   setrlimit(RLIMIT_FSIZE, &limit);
                   return std::cout.bad() && lseek(STDOUT_FILENO, 0, SEEK_CUR) == 4;
                 },
                 "^program: write error: File too large\n$"},
        // Once a write has failed, later output is dropped, and the first cause stays.
        Scenario{"FailureAfterAFailure", [] { openAs(STDOUT_FILENO, "/dev/full", O_WRONLY); },
                 [] {
                   std::cout << "text" << std::flush;
                   close(STDOUT_FILENO);
                   std::cout.clear();
                   std::cout << "more" << std::flush;
                   return std::cout.bad();
                 },
                 "^program: write error: No space left on device\n$"},
        // Once a write has failed, the user cannot see what is asked, so nothing more is read.
        Scenario{"ReadAfterAFailedWrite",
                 [] {
                   openAs(STDOUT_FILENO, "/dev/full", O_WRONLY);
                   inputFromPipe("1\n");
                 },
                 [] {
                   int choice = -1;
                   std::cout << "prompt: ";
                   std::cin >> choice;
                   return std::cin.fail() && choice == -1;
                 },
                 "^program: write error: No space left on device\n$"},
        // Once a read has failed, nothing more is read, and its cause stays.
        Scenario{"ReadAfterAFailedRead", [] { openAs(STDIN_FILENO, "/", O_RDONLY | O_DIRECTORY); },
                 [] {
                   int choice = -1;
                   const bool failed = !(std::cin >> choice);
                   inputFromPipe("1\n");
                   std::cin.clear();
                   return failed && !(std::cin >> choice) && choice == -1;
                 },
                 "^program: read error: Is a directory\n$"}),
    testing::PrintToStringParamName());

// The end of input stays, so that a second Ctrl-D is never needed: nothing more is read after it.
TEST(EndOfInput, StaysEnded) {
  EXPECT_EXIT(
      {
        inputFromPipe("");
        StandardStreams report("program");
        int choice = -1;
        const bool ended = !(std::cin >> choice);
        inputFromPipe("1\n");
        std::cin.clear();
        _exit(ended && !(std::cin >> choice) && choice == -1 ? report.finish() : 99);
      },
      testing::ExitedWithCode(0), "^$");
}

// Output of more than a block, written a character and a string at a time with no flush between,
// reaches the file whole, each block as it fills.
TEST(Output, OfMoreThanABlockArrivesWhole) {
  EXPECT_EXIT(
      {
        std::string path = testing::TempDir() + "blocks_XXXXXX";
        const int file = mkstemp(path.data());
        if (file < 0 || dup2(file, STDOUT_FILENO) < 0) std::abort();
        unlink(path.c_str());
        StandardStreams report("program");
        for (int character = 0; character < 5000; ++character) std::cout.put('x');
        std::cout << std::string(5000, 'y');
        const int status = report.finish();
        std::string written(10'001, '\0');
        const auto got = pread(STDOUT_FILENO, written.data(), written.size(), 0);
        written.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        _exit(written == std::string(5000, 'x') + std::string(5000, 'y') ? status : 99);
      },
      testing::ExitedWithCode(0), "^$");
}

// Input read ahead but not used is given back where standard input can seek, for whatever
// reads it next.
TEST(EndOfRun, GivesBackWhatWasReadAheadButNotUsed) {
  EXPECT_EXIT(
      {
        std::string path = testing::TempDir() + "ahead_XXXXXX";
        const Descriptor file(mkstemp(path.data()));
        unlink(path.c_str());
        testsupport::writeAll(file, "1\nrest\n");
        openAs(STDIN_FILENO, ("/proc/self/fd/" + std::to_string(file.number())).c_str(), O_RDONLY);
        StandardStreams report("program");
        int choice = -1;
        std::cin >> choice;
        const int status = report.finish();
        _exit(choice == 1 && lseek(STDIN_FILENO, 0, SEEK_CUR) == 1 ? status : 99);
      },
      testing::ExitedWithCode(0), "^$");
}

}  // namespace
