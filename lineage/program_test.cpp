// Runs the built lineage program and checks every byte it writes, and how it ends. Each table
// reads like the manual page: what the program is given, then all that it must show.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "dialogue.h"
#include "replay.h"
#include "run.h"
#include "tools.h"

namespace {

using testsupport::Console;
using testsupport::expectRun;
using testsupport::Input;
using testsupport::Outcome;
using testsupport::Output;
using testsupport::repeated;
using testsupport::Row;

// The prompt, and the line that answers each kind of choice.
const std::string kPrompt = "Give 1 (child1), 2(child2), -1(to exit): ";
const std::string kChild1 = "Child1\n";
const std::string kChild2 = "Child2\n";
const std::string kWrong = "Wrong choice!\n";

const std::string kOutOfMemory = "lineage: out of memory\n";
const std::string kIsADirectory = "lineage: read error: Is a directory\n";
const std::string kConnectionReset = "lineage: read error: Connection reset by peer\n";
const std::string kNoSpaceLeft = "lineage: write error: No space left on device\n";
const std::string kBadDescriptor = "lineage: write error: Bad file descriptor\n";
const std::string kInputOutputError = "lineage: write error: Input/output error\n";

// The status of a program that SIGPIPE ended, as a shell shows it.
constexpr int kEndedBySigpipe = 128 + 13;

// Many choices and no -1, for a pipe that stays open: a program that went on after losing its
// output would wait for more and be killed.
const std::string kEndlessChoices = repeated("1\n2\n3\n", 300);

class Answers : public testing::TestWithParam<Row> {};

TEST_P(Answers, AnswerEachPassThenEnd) { expectRun({LINEAGE_PROGRAM}, GetParam()); }

const Row kChoicesOnOneLine{
    .name = "ChoicesOnOneLine",
    .input = "1 2 3 -1\n",
    .out = kPrompt + kChild1 + kPrompt + kChild2 + kPrompt + kWrong + kPrompt};
const Row kEndOfInputWithoutExit{.name = "EndOfInputWithoutExit",
                                 .input = "1\n2\n",
                                 .out = kPrompt + kChild1 + kPrompt + kChild2 + kPrompt};
const Row kUnreadable{.name = "Unreadable",
                      .input = "x 99999999999 2",
                      .out = kPrompt + kWrong + kPrompt + kWrong + kPrompt + kChild2 + kPrompt};

INSTANTIATE_TEST_SUITE_P(
    Inputs, Answers,
    testing::Values(
        Row{.name = "ExitAtOnce", .input = "-1\n", .out = kPrompt},
        Row{.name = "ExitWithoutLineFeed", .input = "-1", .out = kPrompt},
        Row{.name = "InputAfterExitIsNotRead", .input = "-1 1 2\n", .out = kPrompt},
        kChoicesOnOneLine,
        Row{.name = "OtherNumbers",
            .input = "0\n-2\n100\n-1\n",
            .out = kPrompt + kWrong + kPrompt + kWrong + kPrompt + kWrong + kPrompt},
        Row{.name = "ZeroPaddedAndSigned",
            .input = "01\n+2\n-01\n",
            .out = kPrompt + kChild1 + kPrompt + kChild2 + kPrompt},
        Row{.name = "CarriageReturns",
            .input = "1\r\n2\r\n-1\r\n",
            .out = kPrompt + kChild1 + kPrompt + kChild2 + kPrompt},
        kEndOfInputWithoutExit,
        Row{.name = "EndOfInputWithoutLineFeed", .input = "2", .out = kPrompt + kChild2 + kPrompt},
        Row{.name = "Empty", .input = "", .out = kPrompt},
        Row{.name = "OnlyWhiteSpace", .input = " \n\t \r\n", .out = kPrompt},
        Row{.name = "TextAfterNumber",
            .input = "1abc 2 -1",
            .out = kPrompt + kChild1 + kPrompt + kWrong + kPrompt + kChild2 + kPrompt},
        Row{.name = "TextAfterWrongNumber",
            .input = "12abc -1",
            .out = kPrompt + kWrong + kPrompt + kWrong + kPrompt},
        Row{.name = "Words",
            .input = "abc def\n-1\n",
            .out = kPrompt + kWrong + kPrompt + kWrong + kPrompt},
        Row{.name = "WordThenLineFeed",
            .input = "abc\n1\n",
            .out = kPrompt + kWrong + kPrompt + kChild1 + kPrompt},
        Row{.name = "WordThenTab",
            .input = "abc\t2\t-1",
            .out = kPrompt + kWrong + kPrompt + kChild2 + kPrompt},
        Row{.name = "WordThenCarriageReturn",
            .input = "abc\r1\r-1",
            .out = kPrompt + kWrong + kPrompt + kChild1 + kPrompt},
        Row{.name = "WordThenVerticalTab",
            .input = "abc\v2\v-1",
            .out = kPrompt + kWrong + kPrompt + kChild2 + kPrompt},
        Row{.name = "WordThenFormFeed",
            .input = "abc\f1\f-1",
            .out = kPrompt + kWrong + kPrompt + kChild1 + kPrompt},
        Row{.name = "Fraction",
            .input = "1.5 -1",
            .out = kPrompt + kChild1 + kPrompt + kWrong + kPrompt},
        Row{.name = "TooLargeForInt", .input = "99999999999 -1", .out = kPrompt + kWrong + kPrompt},
        Row{.name = "TooLargeThenLineFeed",
            .input = "99999999999\n2\n",
            .out = kPrompt + kWrong + kPrompt + kChild2 + kPrompt},
        Row{.name = "TooSmallForInt",
            .input = "-99999999999 -1",
            .out = kPrompt + kWrong + kPrompt},
        Row{.name = "TwoToThe32PlusOne",
            .input = "4294967297 -1",
            .out = kPrompt + kWrong + kPrompt},
        Row{.name = "SignThenBlank",
            .input = "- 1 -1",
            .out = kPrompt + kWrong + kPrompt + kChild1 + kPrompt},
        Row{.name = "LoneMinusAtEnd",
            .input = "1 -",
            .out = kPrompt + kChild1 + kPrompt + kWrong + kPrompt},
        Row{.name = "TooLargeAtEnd",
            .input = "2 99999999999",
            .out = kPrompt + kChild2 + kPrompt + kWrong + kPrompt},
        kUnreadable,
        // Standard input is read in blocks of 4 KiB: the minus sign ends the first, the 1 starts
        // the second.
        Row{.name = "NumberAcrossTwoBlocks",
            .input = std::string(4095, ' ') + "-1\n1\n",
            .out = kPrompt},
        Row{.name = "WordLongerThanABlock",
            .input = std::string(5000, 'x') + " 2 -1",
            .out = kPrompt + kWrong + kPrompt + kChild2 + kPrompt},
        // The byte 0xff is a character like any other, even the first of a block, and no end of
        // input.
        Row{.name = "ByteFFFirst",
            .input = "\xff 2 -1",
            .out = kPrompt + kWrong + kPrompt + kChild2 + kPrompt}),
    testing::PrintToStringParamName());

TEST(Arguments, AreIgnored) {
  expectRun({LINEAGE_PROGRAM, "1", "--help"},
            {.name = "Arguments", .input = "2 -1\n", .out = kPrompt + kChild2 + kPrompt});
}

// Standard input and output of every kind, some of which end or fail. Where the output fails,
// the input never ends, so only the program's own handling of the failure can end the run. Once
// the prompt cannot be written nothing is read, so an input that would fail is then not reported.
class Streams : public testing::TestWithParam<Row> {};

TEST_P(Streams, FinishWhatTheyCanThenReportEachFailure) {
  expectRun({LINEAGE_PROGRAM}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Streams,
    testing::Values(Row{.name = "PipeIntoFile",
                        .input = "1 2 3 -1\n",
                        .to = Output::kFile,
                        .out = kPrompt + kChild1 + kPrompt + kChild2 + kPrompt + kWrong + kPrompt},
                    Row{.name = "PipeIntoTerminal",
                        .input = "1 2 3 -1\n",
                        .to = Output::kTerminal,
                        .out = kPrompt + kChild1 + kPrompt + kChild2 + kPrompt + kWrong + kPrompt},
                    Row{.name = "FileIntoPipe",
                        .input = "1 2 3 -1\n",
                        .from = Input::kFile,
                        .out = kPrompt + kChild1 + kPrompt + kChild2 + kPrompt + kWrong + kPrompt},
                    Row{.name = "OpenPipeIntoFullDevice",
                        .input = kEndlessChoices,
                        .from = Input::kOpenPipe,
                        .to = Output::kFullDevice,
                        .err = kNoSpaceLeft,
                        .status = 1},
                    Row{.name = "OpenPipeIntoClosed",
                        .input = kEndlessChoices,
                        .from = Input::kOpenPipe,
                        .to = Output::kClosed,
                        .err = kBadDescriptor,
                        .status = 1},
                    Row{.name = "OpenPipeIntoBrokenPipe",
                        .input = kEndlessChoices,
                        .from = Input::kOpenPipe,
                        .to = Output::kBrokenPipe,
                        .status = kEndedBySigpipe},
                    Row{.name = "NullDeviceIntoPipe", .from = Input::kNullDevice, .out = kPrompt},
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
                        .out = kPrompt,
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
                        .out = kPrompt,
                        .err = "lineage: read error: Bad file descriptor\n",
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
                    Row{.name = "NonBlockingAfterAWord",
                        .input = "abc",
                        .from = Input::kNonBlocking,
                        .out = kPrompt + kWrong + kPrompt,
                        .err = "lineage: read error: Resource temporarily unavailable\n",
                        .status = 1},
                    Row{.name = "ResetSocketAfterChoices",
                        .input = "1 2",
                        .from = Input::kResetSocket,
                        .out = kPrompt + kChild1 + kPrompt + kChild2 + kPrompt,
                        .err = kConnectionReset,
                        .status = 1},
                    Row{.name = "ResetSocketIntoFullDevice",
                        .input = "1",
                        .from = Input::kResetSocket,
                        .to = Output::kFullDevice,
                        .err = kNoSpaceLeft,
                        .status = 1}),
    testing::PrintToStringParamName());

// With SIGPIPE ignored, the first write to a pipe whose reader has gone fails with EPIPE, and the
// menu stops although its input never ends.
TEST(BrokenPipe, WithSigpipeIgnoredIsAWriteErrorThatEndsTheMenu) {
  expectRun(testsupport::ignoringSigpipe(LINEAGE_PROGRAM),
            {.name = "SigpipeIgnored",
             .input = kEndlessChoices,
             .from = Input::kOpenPipe,
             .to = Output::kBrokenPipe,
             .err = "lineage: write error: Broken pipe\n",
             .status = 1});
}

// A file on standard input is left just after what the program used, for whoever reads it next,
// as in `{ lineage; cat; } <file`, however long the file is, and after a failed write too.
class NextReader : public testing::TestWithParam<Row> {};

TEST_P(NextReader, StartsJustAfterWhatTheProgramUsed) {
  if (!GetParam().failingWrites.empty()) SKIP_WITHOUT(testsupport::kStrace);
  expectRun({LINEAGE_PROGRAM}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Files, NextReader,
    testing::Values(Row{.name = "AfterExit",
                        .input = "1\n-1\nalpha\nbeta\n",
                        .from = Input::kFile,
                        .out = kPrompt + kChild1 + kPrompt,
                        .rest = "\nalpha\nbeta\n"},
                    Row{.name = "LongerThanABlock",
                        .input = "2\n-1\n" + repeated("line\n", 1000),
                        .from = Input::kFile,
                        .out = kPrompt + kChild2 + kPrompt,
                        .rest = "\n" + repeated("line\n", 1000)},
                    // Exactly one byte is left after the -1: the file's last, then the block's
                    // last.
                    Row{.name = "OneByteLeft",
                        .input = "-1\n",
                        .from = Input::kFile,
                        .out = kPrompt,
                        .rest = "\n"},
                    Row{.name = "BlocksLastByteLeft",
                        .input = "1" + std::string(4092, ' ') + "-1\nrest\n",
                        .from = Input::kFile,
                        .out = kPrompt + kChild1 + kPrompt,
                        .rest = "\nrest\n"},
                    Row{.name = "NothingLeft",
                        .input = "2 -1",
                        .from = Input::kFile,
                        .out = kPrompt + kChild2 + kPrompt,
                        .rest = ""},
                    Row{.name = "AfterAWord",
                        .input = "abc -1 rest",
                        .from = Input::kFile,
                        .out = kPrompt + kWrong + kPrompt,
                        .rest = " rest"},
                    // The line after the first choice cannot be written, so the menu ends there.
                    Row{.name = "AfterAFailedWrite",
                        .input = "1 2 -1\nrest\n",
                        .from = Input::kFile,
                        .failingWrites = "2",
                        .out = kPrompt,
                        .err = kInputOutputError,
                        .status = 1,
                        .rest = " 2 -1\nrest\n"}),
    testing::PrintToStringParamName());

// A write that takes only part of what it is given, as strace makes it: strace skips the call and
// tells the program that it wrote the first few bytes, so the output lacks exactly those, and the
// program writes the rest itself. A write that takes nothing is a full device.
class ShortWrites : public testing::TestWithParam<std::tuple<Output, Row>> {};

TEST_P(ShortWrites, AreFollowedByTheRest) {
  SKIP_WITHOUT(testsupport::kStrace);
  expectRun({LINEAGE_PROGRAM},
            testsupport::onOutput(std::get<1>(GetParam()), std::get<0>(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ShortWrites,
    testing::Combine(testing::Values(Output::kPipe, Output::kFile, Output::kTerminal),
                     testing::Values(Row{.name = "NothingOfThePrompt",
                                         .input = "1 -1\n",
                                         .shortWrites = "1",
                                         .claimedBytes = 0,
                                         .out = "",
                                         .err = kNoSpaceLeft,
                                         .status = 1},
                                     Row{.name = "Prompt",
                                         .input = "1 -1\n",
                                         .shortWrites = "1",
                                         .claimedBytes = 5,
                                         .out = "1 (child1), 2(child2), -1(to exit): " + kChild1 +
                                                kPrompt},
                                     Row{.name = "Line",
                                         .input = "1 -1\n",
                                         .shortWrites = "2",
                                         .claimedBytes = 3,
                                         .out = kPrompt + "ld1\n" + kPrompt})),
    testsupport::outputThenRowName<Row>);

// One write to standard output failing, as strace makes it fail: the row names the write, and
// what the program then shows.
struct FailingWrite {
  const char* name;
  std::string failingWrites;
  std::string out;
  std::string err = kInputOutputError;
  int status = 1;

  friend void PrintTo(const FailingWrite& write, std::ostream* os) { *os << write.name; }
};

// Each write failing in turn, alone and with every later one, on a pipe, a file and a terminal.
// The input answers three passes and exits, which takes seven writes wherever the output goes: a
// prompt flushed before each read, and a line flushed after each answer.
class FailingWrites : public testing::TestWithParam<std::tuple<Output, FailingWrite>> {
 protected:
  // The row for this output, with the later writes failing too if `everyLater`.
  static Row row(bool everyLater) {
    const auto& [output, write] = GetParam();
    return {.name = write.name,
            .input = "1 2 7 -1\n",
            .to = output,
            .failingWrites = write.failingWrites + (everyLater ? "+" : ""),
            .out = write.out,
            .err = write.err,
            .status = write.status};
  }
};

TEST_P(FailingWrites, AloneEndTheMenuAndAreReported) {
  SKIP_WITHOUT(testsupport::kStrace);
  expectRun({LINEAGE_PROGRAM}, row(false));
}

TEST_P(FailingWrites, WithEveryLaterWriteEndTheMenuAndAreReported) {
  SKIP_WITHOUT(testsupport::kStrace);
  expectRun({LINEAGE_PROGRAM}, row(true));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, FailingWrites,
    testing::Combine(
        testing::Values(Output::kPipe, Output::kFile, Output::kTerminal),
        testing::Values(
            FailingWrite{.name = "Write1", .failingWrites = "1", .out = ""},
            FailingWrite{.name = "Write2", .failingWrites = "2", .out = kPrompt},
            FailingWrite{.name = "Write3", .failingWrites = "3", .out = kPrompt + kChild1},
            FailingWrite{
                .name = "Write4", .failingWrites = "4", .out = kPrompt + kChild1 + kPrompt},
            FailingWrite{.name = "Write5",
                         .failingWrites = "5",
                         .out = kPrompt + kChild1 + kPrompt + kChild2},
            FailingWrite{.name = "Write6",
                         .failingWrites = "6",
                         .out = kPrompt + kChild1 + kPrompt + kChild2 + kPrompt},
            FailingWrite{.name = "Write7",
                         .failingWrites = "7",
                         .out = kPrompt + kChild1 + kPrompt + kChild2 + kPrompt + kWrong},
            FailingWrite{.name = "HasNoWrite8",
                         .failingWrites = "8",
                         .out = kPrompt + kChild1 + kPrompt + kChild2 + kPrompt + kWrong + kPrompt,
                         .err = "",
                         .status = 0})),
    testsupport::outputThenRowName<FailingWrite>);

// Once a prompt cannot be written nothing more is read, not even choices already read ahead, and
// the menu ends. The test-only program fails the allocations that a choice read after the lost
// prompt would make, so such a choice would show as an "out of memory" line.
class LostPrompt : public testing::TestWithParam<Row> {};

TEST_P(LostPrompt, EndsTheMenuWithoutReadingMore) {
  if (!GetParam().failingWrites.empty()) SKIP_WITHOUT(testsupport::kStrace);
  expectRun({LINEAGE_WITHOUT_MEMORY_PROGRAM}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Prompts, LostPrompt,
                         testing::Values(Row{.name = "FirstWithChoicesWaiting",
                                             .input = "1\n2\n",
                                             .from = Input::kOpenPipe,
                                             .to = Output::kFullDevice,
                                             .failingAllocations = "1+",
                                             .err = kNoSpaceLeft,
                                             .status = 1},
                                         Row{.name = "SecondWithChoicesReadAhead",
                                             .input = "1 2 -1\n",
                                             .failingAllocations = "2",
                                             .failingWrites = "3",
                                             .out = kPrompt + kChild1,
                                             .err = kInputOutputError,
                                             .status = 1}),
                         testing::PrintToStringParamName());

// Failures one after another, each reported with the cause of its own call, and a read that fails
// while a word is being discarded, which ends the menu as the end of input does.
class FailuresInTurn : public testing::TestWithParam<Row> {};

TEST_P(FailuresInTurn, KeepEachItsOwnCause) {
  SKIP_WITHOUT(testsupport::kStrace);
  expectRun({LINEAGE_PROGRAM}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailuresInTurn,
    testing::Values(Row{.name = "ReadThenWrite",
                        .input = "1",
                        .from = Input::kResetSocket,
                        .failingWrites = "2",
                        .out = kPrompt,
                        .err = kConnectionReset + kInputOutputError,
                        .status = 1},
                    // The word runs past the first block, and the read of the second one fails.
                    Row{.name = "ReadWhileDiscardingAWord",
                        .input = std::string(5000, 'x') + " 1\n",
                        .from = Input::kFile,
                        .failingReads = "2",
                        .out = kPrompt + kWrong + kPrompt,
                        .err = "lineage: read error: Input/output error\n",
                        .status = 1}),
    testing::PrintToStringParamName());

// Allocations that fail, once or from then on, in the test-only build of the program. Nothing is
// allocated after the first failure, so a row of N+ shows what N shows unless the report
// allocates, which it must not; the malloc rows of the runtime's reserve tell N from N+, which
// both failing allocators read with the same parser.
class FailingAllocations : public testing::TestWithParam<Row> {};

TEST_P(FailingAllocations, EndTheMenuAndAreReportedAsOutOfMemory) {
  expectRun({LINEAGE_WITHOUT_MEMORY_PROGRAM}, GetParam());
}

TEST_P(FailingAllocations, LeaveNoBlockAllocatedUnderMemcheck) {
  SKIP_WITHOUT(testsupport::kValgrind);
  expectRun(testsupport::underMemcheck(LINEAGE_WITHOUT_MEMORY_PROGRAM), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Allocations, FailingAllocations,
    testing::Values(
        Row{.name = "Child",
            .input = "7 1 -1",
            .failingAllocations = "1",
            .out = kPrompt + kWrong + kPrompt,
            .err = kOutOfMemory,
            .status = 1},
        Row{.name = "ChildAndEveryLater",
            .input = "7 1 -1",
            .failingAllocations = "1+",
            .out = kPrompt + kWrong + kPrompt,
            .err = kOutOfMemory,
            .status = 1},
        // With libc++ the first allocation is the string that the number's 23rd character needs,
        // and with libstdc++, which reads a number without allocating, the Child: either way
        // nothing is shown.
        Row{.name = "OneIn23Characters",
            .input = "00000000000000000000001 -1",
            .failingAllocations = "1",
            .out = kPrompt,
            .err = kOutOfMemory,
            .status = 1},
        Row{.name = "GrandChild",
            .input = "1 2 2 -1",
            .failingAllocations = "2",
            .out = kPrompt + kChild1 + kPrompt,
            .err = kOutOfMemory,
            .status = 1},
        Row{.name = "GrandChildAndEveryLater",
            .input = "1 2 2 -1",
            .failingAllocations = "2+",
            .out = kPrompt + kChild1 + kPrompt,
            .err = kOutOfMemory,
            .status = 1},
        Row{.name = "NoneLeftToFail",
            .input = "1 2 -1",
            .failingAllocations = "3+",
            .out = kPrompt + kChild1 + kPrompt + kChild2 + kPrompt},
        // From here on every allocation fails, so a report that needed one would end in an abort.
        Row{.name = "NoneWhileAReadErrorIsReported",
            .from = Input::kDirectory,
            .failingAllocations = "1+",
            .out = kPrompt,
            .err = kIsADirectory,
            .status = 1},
        Row{.name = "NoneWhileAWriteErrorIsReported",
            .input = "1\n2\n",
            .to = Output::kFullDevice,
            .failingAllocations = "2+",
            .err = kNoSpaceLeft,
            .status = 1},
        Row{.name = "ChildAfterAReadError",
            .input = "1",
            .from = Input::kResetSocket,
            .failingAllocations = "1",
            .out = kPrompt,
            .err = kOutOfMemory + kConnectionReset,
            .status = 1}),
    testing::PrintToStringParamName());

// The C library's own malloc failing, in the program itself, for what the test-only program
// cannot show: the runtime's own reserve for exceptions, taken at start-up, the real operator new
// turning a failed malloc into std::bad_alloc, a number's extraction that allocates, and a report
// whose C library calls allocate nothing. The streams' buffers are the program's own.
class FailingMallocs : public testing::TestWithParam<Row> {};

TEST_P(FailingMallocs, EndTheMenuAndAreReportedAsOutOfMemory) {
  SKIP_WITHOUT(testsupport::kFailingMalloc);
  expectRun({LINEAGE_PROGRAM}, GetParam());
}

// Counted from the first read, past the runtime's start-up, only the objects allocate, one for
// each 1 or 2, whatever the library.
INSTANTIATE_TEST_SUITE_P(Mallocs, FailingMallocs,
                         testing::Values(Row{.name = "ChildAndEveryLater",
                                             .input = "1 2 7 -1\n",
                                             .failingMallocs = "1+ after read",
                                             .out = kPrompt,
                                             .err = kOutOfMemory,
                                             .status = 1},
                                         Row{.name = "GrandChildAndEveryLater",
                                             .input = "1 2 7 -1\n",
                                             .failingMallocs = "2+ after read",
                                             .out = kPrompt + kChild1 + kPrompt,
                                             .err = kOutOfMemory,
                                             .status = 1},
                                         Row{.name = "EveryOneWhileAReadErrorIsReported",
                                             .from = Input::kDirectory,
                                             .failingMallocs = "1+ after read",
                                             .out = kPrompt,
                                             .err = kIsADirectory,
                                             .status = 1}),
                         testing::PrintToStringParamName());

// A 1 written with 23 characters, and one with 100,000, while the allocations from a size on fail.
// libc++ copies the characters of a number into a string that holds 22 and then doubles: the 23rd
// character asks for 48 bytes, and the 49,152nd for 98,304, the first request of 65,536 or more.
// libstdc++ reads a number without allocating, and a Child asks for less than 24 bytes.
#ifdef _LIBCPP_VERSION
const Row kOneIn23Characters{.name = "OneIn23Characters",
                             .input = "00000000000000000000001 -1\n",
                             .failingMallocs = "1+ of 24+ bytes after read",
                             .out = kPrompt,
                             .err = kOutOfMemory,
                             .status = 1};
const Row kOneIn100000Characters{.name = "OneIn100000Characters",
                                 .input = std::string(99999, '0') + "1 -1\n",
                                 .from = Input::kFile,
                                 .failingMallocs = "1+ of 65536+ bytes after read",
                                 .out = kPrompt,
                                 .err = kOutOfMemory,
                                 .status = 1};
#else
const Row kOneIn23Characters{.name = "OneIn23Characters",
                             .input = "00000000000000000000001 -1\n",
                             .failingMallocs = "1+ of 24+ bytes after read",
                             .out = kPrompt + kChild1 + kPrompt};
const Row kOneIn100000Characters{.name = "OneIn100000Characters",
                                 .input = std::string(99999, '0') + "1 -1\n",
                                 .from = Input::kFile,
                                 .failingMallocs = "1+ of 65536+ bytes after read",
                                 .out = kPrompt + kChild1 + kPrompt};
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
            .input = "1 2 7 -1\n",
            .failingMallocs = "1",
            .out = kPrompt + kChild1 + kPrompt + kChild2 + kPrompt + kWrong + kPrompt},
        // With no reserve, no failure can be raised, and the runtime ends the program.
        Row{.name = "ReserveForExceptionsAndEveryLater",
            .input = "1 2 7 -1\n",
            .failingMallocs = "1+",
            .out = kPrompt,
            .err = "terminate called without an active exception\n",
            .status = 128 + 6},
        // The lost prompt stops the input before any read, so the count starts with the reserve.
        Row{.name = "EveryOneWhileAWriteErrorIsReported",
            .input = "1\n2\n",
            .to = Output::kFullDevice,
            .failingMallocs = "2+",
            .err = kNoSpaceLeft,
            .status = 1}),
    testing::PrintToStringParamName());

class Memcheck : public testing::TestWithParam<Row> {};

TEST_P(Memcheck, FindsEveryBlockFreed) {
  SKIP_WITHOUT(testsupport::kValgrind);
  expectRun(testsupport::underMemcheck(LINEAGE_PROGRAM), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Runs, Memcheck,
                         testing::Values(kChoicesOnOneLine, kEndOfInputWithoutExit, kUnreadable),
                         testing::PrintToStringParamName());

// What a user or a script sees after each answer, up to the next prompt.
struct Conversation {
  const char* name;
  Console console;
  std::vector<std::string> afterEachAnswer;  // after 1, 2 and 7
  std::string afterExit;

  friend void PrintTo(const Conversation& conversation, std::ostream* os) {
    *os << conversation.name;
  }
};

class Menu : public testing::TestWithParam<Conversation> {};

TEST_P(Menu, ShowsEachAnswerAndPromptBeforeTheProgramWaitsAgain) {
  testsupport::Dialogue dialogue(LINEAGE_PROGRAM, GetParam().console);
  ASSERT_EQ(dialogue.waitFor(kPrompt), kPrompt);
  const char* const answers[] = {"1\n", "2\n", "7\n"};
  for (std::size_t answer = 0; answer < std::size(answers); ++answer) {
    dialogue.type(answers[answer]);
    ASSERT_EQ(dialogue.waitFor(kPrompt), GetParam().afterEachAnswer.at(answer));
  }
  dialogue.type("-1\n");
  const Outcome outcome = dialogue.finish();
  EXPECT_EQ(outcome.out, GetParam().afterExit);
  EXPECT_EQ(outcome.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Consoles, Menu,
    testing::Values(Conversation{"Terminal",
                                 Console::kTerminal,
                                 {"1\n" + kChild1 + kPrompt, "2\n" + kChild2 + kPrompt,
                                  "7\n" + kWrong + kPrompt},
                                 "-1\n"},
                    Conversation{"Pipes",
                                 Console::kPipes,
                                 {kChild1 + kPrompt, kChild2 + kPrompt, kWrong + kPrompt},
                                 ""}),
    testing::PrintToStringParamName());

TEST(EndOfInput, OnATerminalIsNoFailure) {
  testsupport::Dialogue terminal(LINEAGE_PROGRAM, Console::kTerminal);
  ASSERT_EQ(terminal.waitFor(kPrompt), kPrompt);
  terminal.type("2\n");
  ASSERT_EQ(terminal.waitFor(kPrompt), "2\n" + kChild2 + kPrompt);
  terminal.type("\x04");  // Ctrl-D
  const Outcome outcome = terminal.finish();
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
}

// After text on the same line, a Ctrl-D only hands the text over, and the program reads on to see
// where a number or a word ends; a second Ctrl-D, at the line's start, ends the input, and the
// menu ends without a third.
TEST(EndOfInput, AfterTextOnTheLineOnATerminalTakesASecondCtrlD) {
  const struct {
    std::string typed;
    std::string answer;
  } texts[] = {{"1", kChild1}, {"abc", kWrong}};
  for (const auto& [typed, answer] : texts) {
    SCOPED_TRACE(typed);
    testsupport::Dialogue terminal(LINEAGE_PROGRAM, Console::kTerminal);
    ASSERT_EQ(terminal.waitFor(kPrompt), kPrompt);
    terminal.type(typed + "\x04");  // Ctrl-D
    ASSERT_EQ(terminal.waitFor(typed), typed);
    terminal.type("\x04");
    const Outcome outcome = terminal.finish();
    EXPECT_EQ(outcome.out, answer + kPrompt);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 0);
  }
}

TEST(Readme, ShowsWhatTheProgramShows) {
  testsupport::expectTranscriptsMatch(README_FILE, "./build/default/lineage/lineage",
                                      LINEAGE_PROGRAM, kPrompt);
}

TEST(ManualPage, ShowsWhatTheProgramShows) {
  testsupport::expectTranscriptsMatch(MANUAL_PAGE, "lineage", LINEAGE_PROGRAM, kPrompt);
}

// Standard input is read in blocks of 4 KiB, not a call for each choice: an input of exactly three
// blocks takes three reads of a whole block, and one more that meets the end.
TEST(SystemCalls, ReadStandardInputInBlocks) {
  SKIP_WITHOUT(testsupport::kStrace);
  const std::string input = repeated("7\n", 6143) + "-1";
  ASSERT_EQ(input.size(), 3 * 4096);
  std::string log = testing::TempDir() + "lineage_reads_XXXXXX";
  const int logDescriptor = mkstemp(log.data());
  ASSERT_GE(logDescriptor, 0);
  close(logDescriptor);
  // strace pads short lines out to a column; -a 0 leaves one blank before each result.
  const Outcome outcome = testsupport::run({std::string(testsupport::kStrace.path), "-qq", "-a",
                                            "0", "-e", "trace=read", "-o", log, LINEAGE_PROGRAM},
                                           {.name = "Reads", .input = input, .from = Input::kFile});
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.status, 0);
  std::vector<std::string> results;
  std::ifstream calls(log);
  for (std::string call; std::getline(calls, call);) {
    if (call.starts_with("read(0,")) results.push_back(call.substr(call.rfind(", ") + 2));
  }
  unlink(log.c_str());
  EXPECT_EQ(results, (std::vector<std::string>{"4096) = 4096", "4096) = 4096", "4096) = 4096",
                                               "4096) = 0"}));
}

}  // namespace
