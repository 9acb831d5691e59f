// Checks a program's failure report in a child process whose standard output is /dev/full, with
// stdio's own buffering, so that each write fails as glibc makes it fail. Each program's test
// binary builds this file against its own copy of the report.

#include "failure_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <ostream>

namespace {

// A write through std::cout, and the buffering that makes stdio pass it on to the system at once.
struct Write {
  const char* name;
  int buffering;
  void (*perform)();

  friend void PrintTo(const Write& write, std::ostream* os) { *os << write.name; }
};

// Makes /dev/full the process's standard output, with the given stdio buffering.
void writeToFullDevice(int buffering) {
  dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
  std::setvbuf(stdout, nullptr, buffering, BUFSIZ);
}

// Exits with the report's status if std::cout failed as soon as the write did, and with 99 if not.
[[noreturn]] void writeAndReport(const Write& write) {
  writeToFullDevice(write.buffering);
  FailureReport report("program");
  write.perform();
  const bool failedAtOnce = std::cout.bad();
  const int status = report.finish();
  _exit(failedAtOnce ? status : 99);
}

class FailedWrite : public testing::TestWithParam<Write> {};

TEST_P(FailedWrite, FailsStdCoutAtOnceAndKeepsItsCause) {
  EXPECT_EXIT(writeAndReport(GetParam()), testing::ExitedWithCode(1),
              "^program: write error: No space left on device\n$");
}

// On a line-buffered stream, as on a terminal, fwrite returns the full count although the write
// at the line feed failed; only the stream's error indicator tells.
INSTANTIATE_TEST_SUITE_P(
    OnFullDevice, FailedWrite,
    testing::Values(Write{"Character", _IONBF, [] { std::cout.put('\n'); }},
                    Write{"LineWhoseFailureFwriteHides", _IOLBF, [] { std::cout << "line\n"; }},
                    Write{"Flush", _IOFBF, [] { std::cout << "text" << std::flush; }}),
    testing::PrintToStringParamName());

// Output that is still in stdio's buffer when the run ends is written, and reported, by finish.
TEST(FinalFlush, ReportsTheWriteThatFailsThen) {
  EXPECT_EXIT(
      {
        writeToFullDevice(_IOFBF);
        FailureReport report("program");
        std::cout << "text";
        _exit(report.finish());
      },
      testing::ExitedWithCode(1), "^program: write error: No space left on device\n$");
}

}  // namespace
