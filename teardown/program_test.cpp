// Runs the built teardown program and checks every byte it writes, and how it ends.

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <string_view>

#include "program.h"
#include "readme_transcripts.h"
#include "test_names.h"

namespace {

using testsupport::CheckedRun;
using testsupport::Console;
using testsupport::kCaseName;
using testsupport::kPrintedName;
using testsupport::Outcome;
using testsupport::Output;
using testsupport::Program;
using testsupport::run;
using testsupport::StreamCase;
using testsupport::streamCases;

constexpr std::string_view kPrompt = "Give 1 for derived; else Base: ";
constexpr std::string_view kDerivedLife =
    "Base() called \n"
    "Derived() called \n"
    "doing some MORE work\n"
    "doing some BASE work\n"
    "~Derived() called \n"
    "~Base() called \n";
constexpr std::string_view kBaseLife =
    "Base() called \n"
    "doing some BASE work\n"
    "~Base() called \n";
// What a Derived whose buffer cannot be allocated writes before the failure leaves it.
constexpr std::string_view kUndoneDerived = "Base() called \n~Base() called \n";

std::string afterPrompt(std::string_view output) { return std::string(kPrompt).append(output); }

// One input and the life that the program must then show.
struct Transcript {
  const char* name;
  std::string_view input;
  std::string_view life;

  friend void PrintTo(const Transcript& transcript, std::ostream* os) { *os << transcript.name; }
};

class TranscriptTest : public testing::TestWithParam<Transcript> {};

TEST_P(TranscriptTest, PromptsThenShowsTheChosenLife) {
  const Outcome outcome = run({TEARDOWN_PROGRAM}, GetParam().input);
  EXPECT_EQ(outcome.out, afterPrompt(GetParam().life));
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, TranscriptTest,
    testing::Values(
        Transcript{"One", "1\n", kDerivedLife}, Transcript{"OneWithoutLineFeed", "1", kDerivedLife},
        Transcript{"OneWithCarriageReturn", "1\r\n", kDerivedLife},
        Transcript{"BlanksThenPlusOne", " \t +1\n", kDerivedLife},
        Transcript{"LinesThenOne", "\n\n1\n", kDerivedLife},
        Transcript{"LeadingZero", "01\n", kDerivedLife},
        Transcript{"OneThenText", "1abc\n", kDerivedLife},
        Transcript{"OneThenFraction", "1.9\n", kDerivedLife},
        Transcript{"OneThenMoreNumbers", "1 2 3\n", kDerivedLife},
        Transcript{"Zero", "0\n", kBaseLife}, Transcript{"Two", "2\n", kBaseLife},
        Transcript{"MinusOne", "-1\n", kBaseLife}, Transcript{"TwoThenOne", "2 1\n", kBaseLife},
        Transcript{"Text", "abc\n", kBaseLife}, Transcript{"SignWithoutDigits", "+ 1\n", kBaseLife},
        Transcript{"Hexadecimal", "0x1\n", kBaseLife}, Transcript{"Empty", "", kBaseLife},
        Transcript{"OnlyWhiteSpace", " \n\t\n", kBaseLife},
        Transcript{"TooLargeForInt", "99999999999\n", kBaseLife},
        Transcript{"TooSmallForInt", "-99999999999\n", kBaseLife},
        Transcript{"OneMoreThanTwoToThe32", "4294967297\n", kBaseLife}),
    kCaseName);

TEST(Arguments, AreIgnored) {
  const Outcome outcome = run({TEARDOWN_PROGRAM, "0", "--help"}, "1\n");
  EXPECT_EQ(outcome.out, afterPrompt(kDerivedLife));
  EXPECT_EQ(outcome.exitCode, 0);
}

class PromptTest : public testing::TestWithParam<Console> {};

TEST_P(PromptTest, IsVisibleBeforeTheProgramWaitsForInput) {
  Program program({TEARDOWN_PROGRAM}, GetParam());
  ASSERT_EQ(program.read(kPrompt.size()), kPrompt);
  program.type("1\n");
  const Outcome outcome = program.finish();
  EXPECT_EQ(outcome.out, kDerivedLife);
  EXPECT_EQ(outcome.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Consoles, PromptTest,
                         testing::Values(Console::kPipes, Console::kRawTerminal), kPrintedName);

TEST(EndOfInput, OnATerminalIsNoFailure) {
  Program terminal({TEARDOWN_PROGRAM}, Console::kEchoingTerminal);
  ASSERT_EQ(terminal.read(kPrompt.size()), kPrompt);
  terminal.type("\x04");  // Ctrl-D
  const Outcome outcome = terminal.finish();
  EXPECT_EQ(testsupport::withLineFeeds(outcome.out), kBaseLife);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exitCode, 0);
}

class StreamCaseTest : public testing::TestWithParam<StreamCase> {};

TEST_P(StreamCaseTest, FinishesWhatItCanThenReportsEachFailure) {
  const Outcome outcome = run({TEARDOWN_PROGRAM}, GetParam(), "1\n");
  EXPECT_FALSE(outcome.killed);
  EXPECT_EQ(outcome.out, GetParam().out);
  EXPECT_EQ(outcome.err, GetParam().err);
  EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Streams, StreamCaseTest,
                         testing::ValuesIn(streamCases("teardown", afterPrompt(kBaseLife))),
                         kCaseName);

TEST(ReadError, AfterTheNumberStillShowsTheChosenLife) {
  const Outcome outcome = testsupport::runWithInputReset({TEARDOWN_PROGRAM}, "1", Output::kPipe);
  EXPECT_EQ(outcome.out, afterPrompt(kDerivedLife));
  EXPECT_EQ(outcome.err, "teardown: read error: Connection reset by peer\n");
  EXPECT_EQ(outcome.exitCode, 1);
}

TEST(BrokenPipe, EndsTheProgramWithSigpipe) {
  Program program({TEARDOWN_PROGRAM});
  program.closeOutput();
  program.type("1\n");
  program.closeInput();
  const Outcome outcome = program.finish();
  EXPECT_EQ(outcome.signal, SIGPIPE);
  EXPECT_EQ(outcome.err, "");
}

// The life is written only by the final flush, which must report the pipe that broke meanwhile.
TEST(BrokenPipe, IgnoredMakesTheFinalFlushAWriteError) {
  Program program(testsupport::ignoringSigpipe(TEARDOWN_PROGRAM));
  ASSERT_EQ(program.read(kPrompt.size()), kPrompt);
  program.closeOutput();
  program.type("1\n");
  const Outcome outcome = program.finish();
  EXPECT_EQ(outcome.err, "teardown: write error: Broken pipe\n");
  EXPECT_EQ(outcome.exitCode, 1);
}

TEST(OutOfMemory, DerivedUndoesItsBasePartAndTheProgramFails) {
  const Outcome outcome = run({TEARDOWN_WITHOUT_MEMORY_PROGRAM}, "1\n");
  EXPECT_EQ(outcome.out, afterPrompt(kUndoneDerived));
  EXPECT_EQ(outcome.err, "teardown: out of memory\n");
  EXPECT_EQ(outcome.exitCode, 1);
}

TEST(OutOfMemory, BaseNeedsNoArrayAndSucceeds) {
  const Outcome outcome = run({TEARDOWN_WITHOUT_MEMORY_PROGRAM}, "0\n");
  EXPECT_EQ(outcome.out, afterPrompt(kBaseLife));
  EXPECT_EQ(outcome.exitCode, 0);
}

TEST(OutOfMemory, ComesFirstAmongTheFailuresOfARun) {
  const Outcome outcome =
      testsupport::runWithInputReset({TEARDOWN_WITHOUT_MEMORY_PROGRAM}, "1", Output::kFullDevice);
  EXPECT_EQ(outcome.err,
            "teardown: out of memory\n"
            "teardown: read error: Connection reset by peer\n"
            "teardown: write error: No space left on device\n");
  EXPECT_EQ(outcome.exitCode, 1);
}

TEST(Readme, TranscriptsAreWhatTheProgramShows) {
  testsupport::expectTranscriptsMatch(README_FILE, "./build/default/teardown/teardown",
                                      TEARDOWN_PROGRAM, kPrompt);
}

#ifdef VALGRIND_PROGRAM
class MemcheckTest : public testing::TestWithParam<CheckedRun> {};

TEST_P(MemcheckTest, FreesEveryBlock) {
  const Outcome outcome = testsupport::runUnderMemcheck(VALGRIND_PROGRAM, GetParam());
  EXPECT_EQ(outcome.err, GetParam().err);
  EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Runs, MemcheckTest,
                         testing::Values(CheckedRun{"Derived", TEARDOWN_PROGRAM, "1\n", "", 0},
                                         CheckedRun{"Base", TEARDOWN_PROGRAM, "0\n", "", 0},
                                         CheckedRun{"OutOfMemory", TEARDOWN_WITHOUT_MEMORY_PROGRAM,
                                                    "1\n", "teardown: out of memory\n", 1}),
                         kCaseName);
#endif

}  // namespace
