// Runs the built teardown program and checks every byte it writes, and how it ends. Each table
// reads like the manual page: what the program is given, then all that it must show.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "dialogue.h"
#include "pages.h"
#include "replay.h"
#include "run.h"
#include "tools.h"

namespace {

using testsupport::Console;
using testsupport::Dialogue;
using testsupport::expectRun;
using testsupport::Input;
using testsupport::Outcome;
using testsupport::Output;
using testsupport::repeated;
using testsupport::Row;

// The prompt, each line that a step of an object's life writes, and the lives of both classes.
const std::string kPrompt = "Give 1 for derived; else Base: ";
const std::string kBaseBuilt = "Base() called \n";
const std::string kDerivedBuilt = "Derived() called \n";
const std::string kMoreWork = "doing some MORE work\n";
const std::string kBaseWork = "doing some BASE work\n";
const std::string kDerivedDestroyed = "~Derived() called \n";
const std::string kBaseDestroyed = "~Base() called \n";
const std::string kDerivedLife =
    kBaseBuilt + kDerivedBuilt + kMoreWork + kBaseWork + kDerivedDestroyed + kBaseDestroyed;
const std::string kBaseLife = kBaseBuilt + kBaseWork + kBaseDestroyed;

const std::string kOutOfMemory = "teardown: out of memory\n";
const std::string kIsADirectory = "teardown: read error: Is a directory\n";
const std::string kConnectionReset = "teardown: read error: Connection reset by peer\n";
const std::string kNoSpaceLeft = "teardown: write error: No space left on device\n";
const std::string kBadDescriptor = "teardown: write error: Bad file descriptor\n";
const std::string kInputOutputError = "teardown: write error: Input/output error\n";

// The status of a program that SIGPIPE ended, as a shell shows it.
constexpr int kEndedBySigpipe = 128 + 13;

class Answers : public testing::TestWithParam<Row> {};

TEST_P(Answers, ShowTheChosenLife) { expectRun({TEARDOWN_PROGRAM}, GetParam()); }

const Row kOne{.name = "One", .input = "1\n", .out = kPrompt + kDerivedLife};
const Row kZero{.name = "Zero", .input = "0\n", .out = kPrompt + kBaseLife};

INSTANTIATE_TEST_SUITE_P(
    Inputs, Answers,
    testing::Values(
        kOne, Row{.name = "OneWithoutLineFeed", .input = "1", .out = kPrompt + kDerivedLife},
        Row{.name = "OneWithCarriageReturn", .input = "1\r\n", .out = kPrompt + kDerivedLife},
        Row{.name = "BlanksThenPlusOne", .input = " \t +1\n", .out = kPrompt + kDerivedLife},
        Row{.name = "LinesThenOne", .input = "\n\n1\n", .out = kPrompt + kDerivedLife},
        Row{.name = "LeadingZero", .input = "01\n", .out = kPrompt + kDerivedLife},
        Row{.name = "OneThenText", .input = "1abc\n", .out = kPrompt + kDerivedLife},
        Row{.name = "OneThenFraction", .input = "1.9\n", .out = kPrompt + kDerivedLife},
        Row{.name = "OneThenMoreNumbers", .input = "1 2 3\n", .out = kPrompt + kDerivedLife}, kZero,
        Row{.name = "Two", .input = "2\n", .out = kPrompt + kBaseLife},
        Row{.name = "MinusOne", .input = "-1\n", .out = kPrompt + kBaseLife},
        Row{.name = "TwoThenOne", .input = "2 1\n", .out = kPrompt + kBaseLife},
        Row{.name = "Text", .input = "abc\n", .out = kPrompt + kBaseLife},
        Row{.name = "SignWithoutDigits", .input = "+ 1\n", .out = kPrompt + kBaseLife},
        Row{.name = "Hexadecimal", .input = "0x1\n", .out = kPrompt + kBaseLife},
        Row{.name = "Empty", .input = "", .out = kPrompt + kBaseLife},
        Row{.name = "OnlyWhiteSpace", .input = " \n\t\n", .out = kPrompt + kBaseLife},
        Row{.name = "TooLargeForInt", .input = "99999999999\n", .out = kPrompt + kBaseLife},
        Row{.name = "TooSmallForInt", .input = "-99999999999\n", .out = kPrompt + kBaseLife},
        Row{.name = "TwoToThe32PlusOne", .input = "4294967297\n", .out = kPrompt + kBaseLife},
        // Standard input is read in blocks of 4 KiB: the plus sign ends the first, the 1 starts
        // the second.
        Row{.name = "OneAcrossTwoBlocks",
            .input = std::string(4095, ' ') + "+1\n",
            .out = kPrompt + kDerivedLife}),
    testing::PrintToStringParamName());

TEST(Arguments, AreIgnored) {
  expectRun({TEARDOWN_PROGRAM, "0", "--help"},
            {.name = "Arguments", .input = "1\n", .out = kPrompt + kDerivedLife});
}

// Standard input and output of every kind, some of which end or fail. Once the prompt cannot be
// written nothing is read, so an input that would fail is then not reported.
class Streams : public testing::TestWithParam<Row> {};

TEST_P(Streams, FinishWhatTheyCanThenReportEachFailure) {
  expectRun({TEARDOWN_PROGRAM}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Streams,
    testing::Values(
        Row{.name = "PipeIntoFile",
            .input = "1\n",
            .to = Output::kFile,
            .out = kPrompt + kDerivedLife},
        Row{.name = "PipeIntoTerminal",
            .input = "1\n",
            .to = Output::kTerminal,
            .out = kPrompt + kDerivedLife},
        Row{.name = "FileIntoPipe",
            .input = "1\n",
            .from = Input::kFile,
            .out = kPrompt + kDerivedLife},
        Row{.name = "PipeIntoFullDevice",
            .input = "1\n",
            .to = Output::kFullDevice,
            .err = kNoSpaceLeft,
            .status = 1},
        Row{.name = "PipeIntoClosed",
            .input = "1\n",
            .to = Output::kClosed,
            .err = kBadDescriptor,
            .status = 1},
        Row{.name = "PipeIntoBrokenPipe",
            .input = "1\n",
            .to = Output::kBrokenPipe,
            .status = kEndedBySigpipe},
        Row{.name = "NullDeviceIntoPipe", .from = Input::kNullDevice, .out = kPrompt + kBaseLife},
        Row{.name = "NullDeviceIntoFullDevice",
            .from = Input::kNullDevice,
            .to = Output::kFullDevice,
            .err = kNoSpaceLeft,
            .status = 1},
        Row{.name = "NullDeviceIntoClosed",
            .from = Input::kNullDevice,
            .to = Output::kClosed,
            .err = kBadDescriptor,
            .status = 1},
        Row{.name = "DirectoryIntoPipe",
            .from = Input::kDirectory,
            .out = kPrompt + kBaseLife,
            .err = kIsADirectory,
            .status = 1},
        Row{.name = "DirectoryIntoFullDevice",
            .from = Input::kDirectory,
            .to = Output::kFullDevice,
            .err = kNoSpaceLeft,
            .status = 1},
        Row{.name = "DirectoryIntoClosed",
            .from = Input::kDirectory,
            .to = Output::kClosed,
            .err = kBadDescriptor,
            .status = 1},
        Row{.name = "ClosedIntoPipe",
            .from = Input::kClosed,
            .out = kPrompt + kBaseLife,
            .err = "teardown: read error: Bad file descriptor\n",
            .status = 1},
        Row{.name = "ClosedIntoFullDevice",
            .from = Input::kClosed,
            .to = Output::kFullDevice,
            .err = kNoSpaceLeft,
            .status = 1},
        Row{.name = "ClosedIntoClosed",
            .from = Input::kClosed,
            .to = Output::kClosed,
            .err = kBadDescriptor,
            .status = 1},
        Row{.name = "NonBlockingAfterOne",
            .input = "1",
            .from = Input::kNonBlocking,
            .out = kPrompt + kDerivedLife,
            .err = "teardown: read error: Resource temporarily unavailable\n",
            .status = 1},
        Row{.name = "ResetSocketAtOnce",
            .from = Input::kResetSocket,
            .out = kPrompt + kBaseLife,
            .err = kConnectionReset,
            .status = 1},
        Row{.name = "ResetSocketAfterOne",
            .input = "1",
            .from = Input::kResetSocket,
            .out = kPrompt + kDerivedLife,
            .err = kConnectionReset,
            .status = 1},
        Row{.name = "ResetSocketIntoFullDevice",
            .input = "1",
            .from = Input::kResetSocket,
            .to = Output::kFullDevice,
            .err = kNoSpaceLeft,
            .status = 1}),
    testing::PrintToStringParamName());

// With SIGPIPE ignored, the prompt's write to a pipe whose reader has gone fails with EPIPE.
TEST(BrokenPipe, WithSigpipeIgnoredIsAWriteError) {
  expectRun(testsupport::ignoringSigpipe(TEARDOWN_PROGRAM),
            {.name = "SigpipeIgnored",
             .input = "1\n",
             .to = Output::kBrokenPipe,
             .err = "teardown: write error: Broken pipe\n",
             .status = 1});
}

// A file on standard input is left just after the number that the program used, for whoever
// reads it next, as in `{ teardown; cat; } <file`, however long the file is, and after a failed
// write too.
class NextReader : public testing::TestWithParam<Row> {};

TEST_P(NextReader, StartsJustAfterTheNumber) {
  if (!GetParam().failingWrites.empty()) SKIP_WITHOUT(testsupport::kStrace);
  expectRun({TEARDOWN_PROGRAM}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Files, NextReader,
                         testing::Values(Row{.name = "ShortFile",
                                             .input = "1\nalpha\nbeta\n",
                                             .from = Input::kFile,
                                             .out = kPrompt + kDerivedLife,
                                             .rest = "\nalpha\nbeta\n"},
                                         Row{.name = "LongerThanABlock",
                                             .input = "0\r\n" + repeated("line\r\n", 1000),
                                             .from = Input::kFile,
                                             .out = kPrompt + kBaseLife,
                                             .rest = "\r\n" + repeated("line\r\n", 1000)},
                                         // Exactly one byte is left after the number: the
                                         // file's last, then the block's last.
                                         Row{.name = "OneByteLeft",
                                             .input = "1\n",
                                             .from = Input::kFile,
                                             .out = kPrompt + kDerivedLife,
                                             .rest = "\n"},
                                         Row{.name = "BlocksLastByteLeft",
                                             .input = std::string(4094, ' ') + "1\nrest\n",
                                             .from = Input::kFile,
                                             .out = kPrompt + kDerivedLife,
                                             .rest = "\nrest\n"},
                                         Row{.name = "NothingLeft",
                                             .input = "1",
                                             .from = Input::kFile,
                                             .out = kPrompt + kDerivedLife,
                                             .rest = ""},
                                         Row{.name = "NoNumber",
                                             .input = "  abc\n",
                                             .from = Input::kFile,
                                             .out = kPrompt + kBaseLife,
                                             .rest = "abc\n"},
                                         // The lines, written at the end, cannot be written.
                                         Row{.name = "AfterAFailedWrite",
                                             .input = "1\nrest\n",
                                             .from = Input::kFile,
                                             .failingWrites = "2",
                                             .out = kPrompt,
                                             .err = kInputOutputError,
                                             .status = 1,
                                             .rest = "\nrest\n"}),
                         testing::PrintToStringParamName());

// A write that takes only part of what it is given, as strace makes it: strace skips the call and
// tells the program that it wrote the first few bytes, so the output lacks exactly those, and the
// program writes the rest itself. A write that takes nothing is a full device.
class ShortWrites : public testing::TestWithParam<std::tuple<Output, Row>> {};

TEST_P(ShortWrites, AreFollowedByTheRest) {
  SKIP_WITHOUT(testsupport::kStrace);
  expectRun({TEARDOWN_PROGRAM},
            testsupport::onOutput(std::get<1>(GetParam()), std::get<0>(GetParam())));
}

// A pipe and a file take the prompt, then all of the lines in one write.
INSTANTIATE_TEST_SUITE_P(
    Buffered, ShortWrites,
    testing::Combine(testing::Values(Output::kPipe, Output::kFile),
                     testing::Values(Row{.name = "NothingOfThePrompt",
                                         .input = "1\n",
                                         .shortWrites = "1",
                                         .claimedBytes = 0,
                                         .out = "",
                                         .err = kNoSpaceLeft,
                                         .status = 1},
                                     Row{.name = "Prompt",
                                         .input = "1\n",
                                         .shortWrites = "1",
                                         .claimedBytes = 5,
                                         .out = "1 for derived; else Base: " + kDerivedLife},
                                     Row{.name = "Lines",
                                         .input = "1\n",
                                         .shortWrites = "2",
                                         .claimedBytes = 20,
                                         .out = kPrompt + "ed() called \n" + kMoreWork + kBaseWork +
                                                kDerivedDestroyed + kBaseDestroyed})),
    testsupport::outputThenRowName<Row>);

// One write to standard output failing, as strace makes it fail: the row names the write, and
// what the program then shows and reports.
struct FailingWrite {
  const char* name;
  std::string failingWrites;
  std::string input;
  std::string out;
  std::string err = kInputOutputError;
  int status = 1;

  friend void PrintTo(const FailingWrite& write, std::ostream* os) { *os << write.name; }
};

// Each write failing in turn, alone and with every later one, on the outputs given with it.
class FailingWrites : public testing::TestWithParam<std::tuple<Output, FailingWrite>> {
 protected:
  // The row for this output, with the later writes failing too if `everyLater`.
  static Row row(bool everyLater) {
    const auto& [output, write] = GetParam();
    return {.name = write.name,
            .input = write.input,
            .to = output,
            .failingWrites = write.failingWrites + (everyLater ? "+" : ""),
            .out = write.out,
            .err = write.err,
            .status = write.status};
  }
};

TEST_P(FailingWrites, AloneAreReported) {
  SKIP_WITHOUT(testsupport::kStrace);
  expectRun({TEARDOWN_PROGRAM}, row(false));
}

TEST_P(FailingWrites, WithEveryLaterWriteAreReported) {
  SKIP_WITHOUT(testsupport::kStrace);
  expectRun({TEARDOWN_PROGRAM}, row(true));
}

// A pipe and a file take the prompt before the read, then all of the lines at the end.
INSTANTIATE_TEST_SUITE_P(
    Buffered, FailingWrites,
    testing::Combine(
        testing::Values(Output::kPipe, Output::kFile),
        testing::Values(
            FailingWrite{.name = "Write1", .failingWrites = "1", .input = "1\n", .out = ""},
            FailingWrite{.name = "Write2", .failingWrites = "2", .input = "1\n", .out = kPrompt},
            FailingWrite{.name = "HasNoWrite3",
                         .failingWrites = "3",
                         .input = "1\n",
                         .out = kPrompt + kDerivedLife,
                         .err = "",
                         .status = 0})),
    testsupport::outputThenRowName<FailingWrite>);

// A terminal takes the prompt, then each line as it is written.
INSTANTIATE_TEST_SUITE_P(
    ByLine, FailingWrites,
    testing::Combine(
        testing::Values(Output::kTerminal),
        testing::Values(
            FailingWrite{.name = "Write1", .failingWrites = "1", .input = "1\n", .out = ""},
            FailingWrite{.name = "Write2", .failingWrites = "2", .input = "1\n", .out = kPrompt},
            FailingWrite{.name = "Write3",
                         .failingWrites = "3",
                         .input = "1\n",
                         .out = kPrompt + kBaseBuilt},
            FailingWrite{.name = "Write4",
                         .failingWrites = "4",
                         .input = "1\n",
                         .out = kPrompt + kBaseBuilt + kDerivedBuilt},
            FailingWrite{.name = "Write5",
                         .failingWrites = "5",
                         .input = "1\n",
                         .out = kPrompt + kBaseBuilt + kDerivedBuilt + kMoreWork},
            FailingWrite{.name = "Write6",
                         .failingWrites = "6",
                         .input = "1\n",
                         .out = kPrompt + kBaseBuilt + kDerivedBuilt + kMoreWork + kBaseWork},
            FailingWrite{.name = "Write7",
                         .failingWrites = "7",
                         .input = "1\n",
                         .out = kPrompt + kBaseBuilt + kDerivedBuilt + kMoreWork + kBaseWork +
                                kDerivedDestroyed},
            FailingWrite{.name = "HasNoWrite8",
                         .failingWrites = "8",
                         .input = "1\n",
                         .out = kPrompt + kDerivedLife,
                         .err = "",
                         .status = 0},
            FailingWrite{
                .name = "Write2ForBase", .failingWrites = "2", .input = "0\n", .out = kPrompt})),
    testsupport::outputThenRowName<FailingWrite>);

// Once the prompt cannot be written nothing is read, and the program goes on as for an empty
// input. The test-only program fails a Derived's buffer, so a 1 that was read would show as an
// "out of memory" line.
TEST(LostPrompt, EndsTheInputThere) {
  expectRun({TEARDOWN_WITHOUT_MEMORY_PROGRAM}, {.name = "LostPrompt",
                                                .input = "1\n",
                                                .from = Input::kOpenPipe,
                                                .to = Output::kFullDevice,
                                                .failingAllocations = "2",
                                                .err = kNoSpaceLeft,
                                                .status = 1});
}

// Failures one after another, each reported with the cause of its own call.
class FailuresInTurn : public testing::TestWithParam<Row> {};

TEST_P(FailuresInTurn, KeepEachItsOwnCause) {
  SKIP_WITHOUT(testsupport::kStrace);
  expectRun({TEARDOWN_WITHOUT_MEMORY_PROGRAM}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Failures, FailuresInTurn,
                         testing::Values(Row{.name = "ReadThenWrite",
                                             .input = "1",
                                             .from = Input::kResetSocket,
                                             .failingWrites = "2",
                                             .out = kPrompt,
                                             .err = kConnectionReset + kInputOutputError,
                                             .status = 1},
                                         Row{.name = "ReadThenBufferThenWrite",
                                             .input = "1",
                                             .from = Input::kResetSocket,
                                             .failingAllocations = "2+",
                                             .failingWrites = "2",
                                             .out = kPrompt,
                                             .err = kOutOfMemory + kConnectionReset +
                                                    kInputOutputError,
                                             .status = 1}),
                         testing::PrintToStringParamName());

// Allocations that fail, once or from then on, in the test-only build of the program. Nothing is
// allocated after the first failure, so a row of N+ shows what N shows unless the report
// allocates, which it must not; the malloc rows of the runtime's reserve tell N from N+, which
// both failing allocators read with the same parser.
class FailingAllocations : public testing::TestWithParam<Row> {};

TEST_P(FailingAllocations, AreReportedAsOutOfMemory) {
  expectRun({TEARDOWN_WITHOUT_MEMORY_PROGRAM}, GetParam());
}

TEST_P(FailingAllocations, LeaveNoBlockAllocatedUnderMemcheck) {
  SKIP_WITHOUT(testsupport::kValgrind);
  expectRun(testsupport::underMemcheck(TEARDOWN_WITHOUT_MEMORY_PROGRAM), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Allocations, FailingAllocations,
    testing::Values(
        Row{.name = "DerivedObject",
            .input = "1\n",
            .failingAllocations = "1",
            .out = kPrompt,
            .err = kOutOfMemory,
            .status = 1},
        Row{.name = "DerivedObjectAndEveryLater",
            .input = "1\n",
            .failingAllocations = "1+",
            .out = kPrompt,
            .err = kOutOfMemory,
            .status = 1},
        // A Derived whose buffer fails undoes its Base part, which still says so.
        Row{.name = "DerivedBuffer",
            .input = "1\n",
            .failingAllocations = "2",
            .out = kPrompt + kBaseBuilt + kBaseDestroyed,
            .err = kOutOfMemory,
            .status = 1},
        Row{.name = "DerivedBufferAndEveryLater",
            .input = "1\n",
            .failingAllocations = "2+",
            .out = kPrompt + kBaseBuilt + kBaseDestroyed,
            .err = kOutOfMemory,
            .status = 1},
        // With libc++ the first allocation is the string that the number's 23rd character needs,
        // and with libstdc++, which reads a number without allocating, the Derived: either way
        // nothing is built.
        Row{.name = "OneIn23Characters",
            .input = "00000000000000000000001\n",
            .failingAllocations = "1",
            .out = kPrompt,
            .err = kOutOfMemory,
            .status = 1},
        Row{.name = "BaseObject",
            .input = "0\n",
            .failingAllocations = "1",
            .out = kPrompt,
            .err = kOutOfMemory,
            .status = 1},
        Row{.name = "NoneLeftToFailForBase",
            .input = "0\n",
            .failingAllocations = "2+",
            .out = kPrompt + kBaseLife},
        // From here on every allocation fails, so a report that needed one would end in an abort.
        Row{.name = "NoneWhileAReadErrorIsReported",
            .from = Input::kDirectory,
            .failingAllocations = "2+",
            .out = kPrompt + kBaseLife,
            .err = kIsADirectory,
            .status = 1},
        Row{.name = "NoneWhileAWriteErrorIsReported",
            .input = "1\n",
            .to = Output::kFullDevice,
            .failingAllocations = "3+",
            .err = kNoSpaceLeft,
            .status = 1}),
    testing::PrintToStringParamName());

// The C library's own malloc failing, in the program itself, for what the test-only program
// cannot show: the runtime's own reserve for exceptions, taken at start-up, the real operator new
// turning a failed malloc into std::bad_alloc, a number's extraction that allocates, and a report
// whose C library calls allocate nothing. The streams' buffers are the program's own.
class FailingMallocs : public testing::TestWithParam<Row> {};

TEST_P(FailingMallocs, AreReportedAsOutOfMemory) {
  SKIP_WITHOUT(testsupport::kFailingMalloc);
  expectRun({TEARDOWN_PROGRAM}, GetParam());
}

// Counted from the first read, past the runtime's start-up, only the object and a Derived's buffer
// allocate, whatever the library.
INSTANTIATE_TEST_SUITE_P(Mallocs, FailingMallocs,
                         testing::Values(Row{.name = "ObjectAndEveryLater",
                                             .input = "1\n",
                                             .failingMallocs = "1+ after read",
                                             .out = kPrompt,
                                             .err = kOutOfMemory,
                                             .status = 1},
                                         Row{.name = "BufferAndEveryLater",
                                             .input = "1\n",
                                             .failingMallocs = "2+ after read",
                                             .out = kPrompt + kBaseBuilt + kBaseDestroyed,
                                             .err = kOutOfMemory,
                                             .status = 1},
                                         Row{.name = "EveryOneWhileAReadErrorIsReported",
                                             .from = Input::kDirectory,
                                             .failingMallocs = "2+ after read",
                                             .out = kPrompt + kBaseLife,
                                             .err = kIsADirectory,
                                             .status = 1}),
                         testing::PrintToStringParamName());

// A 1 written with 23 characters, and one with 100,000, while the allocations from a size on fail.
// libc++ copies the characters of a number into a string that holds 22 and then doubles: the 23rd
// character asks for 48 bytes, and the 49,152nd for 98,304, the first request of 65,536 or more.
// libstdc++ reads a number without allocating, so only a Derived's buffer of 100 bytes can fail.
#ifdef _LIBCPP_VERSION
const Row kOneIn23Characters{.name = "OneIn23Characters",
                             .input = "00000000000000000000001\n",
                             .failingMallocs = "1+ of 24+ bytes after read",
                             .out = kPrompt,
                             .err = kOutOfMemory,
                             .status = 1};
const Row kOneIn100000Characters{.name = "OneIn100000Characters",
                                 .input = std::string(99999, '0') + "1\n",
                                 .from = Input::kFile,
                                 .failingMallocs = "1+ of 65536+ bytes after read",
                                 .out = kPrompt,
                                 .err = kOutOfMemory,
                                 .status = 1};
#else
const Row kOneIn23Characters{.name = "OneIn23Characters",
                             .input = "00000000000000000000001\n",
                             .failingMallocs = "1+ of 24+ bytes after read",
                             .out = kPrompt + kBaseBuilt + kBaseDestroyed,
                             .err = kOutOfMemory,
                             .status = 1};
const Row kOneIn100000Characters{.name = "OneIn100000Characters",
                                 .input = std::string(99999, '0') + "1\n",
                                 .from = Input::kFile,
                                 .failingMallocs = "1+ of 65536+ bytes after read",
                                 .out = kPrompt + kDerivedLife};
#endif

INSTANTIATE_TEST_SUITE_P(LongNumbers, FailingMallocs,
                         testing::Values(kOneIn23Characters, kOneIn100000Characters),
                         testing::PrintToStringParamName());

// Counted from the program's start, where libstdc++'s runtime takes its reserve for exceptions with
// the first malloc and libc++'s takes none, so these rows carry the label libstdcxx_allocations.
INSTANTIATE_TEST_SUITE_P(
    LibstdcxxReserve, FailingMallocs,
    testing::Values(
        // The reserve alone lost goes unseen, as long as nothing needs it.
        Row{.name = "ReserveForExceptions",
            .input = "1\n",
            .failingMallocs = "1",
            .out = kPrompt + kDerivedLife},
        // With no reserve, no failure can be raised, and the runtime ends the program.
        Row{.name = "ReserveForExceptionsAndEveryLater",
            .input = "1\n",
            .failingMallocs = "1+",
            .out = kPrompt,
            .err = "terminate called without an active exception\n",
            .status = 128 + 6},
        // The lost prompt stops the input before any read, so the count starts with the reserve,
        // and the object comes second.
        Row{.name = "EveryOneWhileAWriteErrorIsReported",
            .input = "1\n",
            .to = Output::kFullDevice,
            .failingMallocs = "3+",
            .err = kNoSpaceLeft,
            .status = 1}),
    testing::PrintToStringParamName());

// A choice of the failing calls that cannot be read ends the program at its first allocation,
// with a line that names the variable, so that a mistyped row cannot pass for one that fails
// nothing.
class MistypedChoices : public testing::TestWithParam<Row> {};

TEST_P(MistypedChoices, EndTheProgramWithAnAbort) {
  if (GetParam().failingMallocs.empty()) {
    expectRun({TEARDOWN_WITHOUT_MEMORY_PROGRAM}, GetParam());
  } else {
    SKIP_WITHOUT(testsupport::kFailingMalloc);
    expectRun({TEARDOWN_PROGRAM}, GetParam());
  }
}

const std::string kNoAllocationsChoice =
    "FAILING_ALLOCATIONS holds no choice of the calls that fail\n";
const std::string kNoMallocsChoice = "FAILING_MALLOCS holds no choice of the calls that fail\n";
constexpr int kEndedByAbort = 128 + 6;

// The test-only program's first allocation is the object, after the prompt.
INSTANTIATE_TEST_SUITE_P(Allocations, MistypedChoices,
                         testing::Values(Row{.name = "NoAllocation",
                                             .input = "1\n",
                                             .failingAllocations = "0",
                                             .out = kPrompt,
                                             .err = kNoAllocationsChoice,
                                             .status = kEndedByAbort},
                                         Row{.name = "AllocationThenText",
                                             .input = "1\n",
                                             .failingAllocations = "2x",
                                             .out = kPrompt,
                                             .err = kNoAllocationsChoice,
                                             .status = kEndedByAbort},
                                         Row{.name = "AllocationWithoutNumber",
                                             .input = "1\n",
                                             .failingAllocations = "+",
                                             .out = kPrompt,
                                             .err = kNoAllocationsChoice,
                                             .status = kEndedByAbort},
                                         Row{.name = "AllocationTwoPlusSigns",
                                             .input = "1\n",
                                             .failingAllocations = "2++",
                                             .out = kPrompt,
                                             .err = kNoAllocationsChoice,
                                             .status = kEndedByAbort}),
                         testing::PrintToStringParamName());

// The preloaded malloc reads its choice at its first call, which libstdc++'s runtime makes for its
// reserve before anything is written, so these rows carry the label libstdcxx_allocations too.
INSTANTIATE_TEST_SUITE_P(LibstdcxxReserve, MistypedChoices,
                         testing::Values(Row{.name = "NoMalloc",
                                             .input = "1\n",
                                             .failingMallocs = "0",
                                             .out = "",
                                             .err = kNoMallocsChoice,
                                             .status = kEndedByAbort},
                                         Row{.name = "MallocSizeWithoutPlus",
                                             .input = "1\n",
                                             .failingMallocs = "1+ of 24 bytes",
                                             .out = "",
                                             .err = kNoMallocsChoice,
                                             .status = kEndedByAbort},
                                         Row{.name = "MallocAfterReadThenText",
                                             .input = "1\n",
                                             .failingMallocs = "1 after reads",
                                             .out = "",
                                             .err = kNoMallocsChoice,
                                             .status = kEndedByAbort}),
                         testing::PrintToStringParamName());

class Memcheck : public testing::TestWithParam<Row> {};

TEST_P(Memcheck, FindsEveryBlockFreed) {
  SKIP_WITHOUT(testsupport::kValgrind);
  expectRun(testsupport::underMemcheck(TEARDOWN_PROGRAM), GetParam());
}

// The empty input is there for the read that yields no integer, after which only the value that
// choice starts with decides the class.
INSTANTIATE_TEST_SUITE_P(
    Lives, Memcheck,
    testing::Values(kOne, kZero, Row{.name = "Empty", .input = "", .out = kPrompt + kBaseLife}),
    testing::PrintToStringParamName());

// What a user or a script sees as the dialogue goes on.
struct Conversation {
  const char* name;
  Console console;
  std::string afterAnswer;  // what shows once the prompt has been answered with 1

  friend void PrintTo(const Conversation& conversation, std::ostream* os) {
    *os << conversation.name;
  }
};

class Prompt : public testing::TestWithParam<Conversation> {};

TEST_P(Prompt, ShowsBeforeTheProgramWaitsForTheAnswer) {
  Dialogue dialogue(TEARDOWN_PROGRAM, GetParam().console);
  ASSERT_EQ(dialogue.waitFor(kPrompt), kPrompt);
  dialogue.type("1\n");
  const Outcome outcome = dialogue.finish();
  EXPECT_EQ(outcome.out, GetParam().afterAnswer);
  EXPECT_EQ(outcome.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Consoles, Prompt,
                         testing::Values(Conversation{"Terminal", Console::kTerminal,
                                                      "1\n" + kDerivedLife},
                                         Conversation{"Pipes", Console::kPipes, kDerivedLife}),
                         testing::PrintToStringParamName());

TEST(EndOfInput, OnATerminalIsNoFailure) {
  Dialogue terminal(TEARDOWN_PROGRAM, Console::kTerminal);
  ASSERT_EQ(terminal.waitFor(kPrompt), kPrompt);
  terminal.type("\x04");  // Ctrl-D
  const Outcome outcome = terminal.finish();
  EXPECT_EQ(outcome.out, kBaseLife);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
}

TEST(Readme, ShowsWhatTheProgramShows) {
  testsupport::expectTranscriptsMatch(README_FILE, "./build/default/teardown/teardown",
                                      TEARDOWN_PROGRAM, kPrompt);
}

TEST(ManualPage, ShowsWhatTheProgramShows) {
  testsupport::expectTranscriptsMatch(MANUAL_PAGE, "teardown", TEARDOWN_PROGRAM, kPrompt);
}

}  // namespace
