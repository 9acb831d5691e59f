// Runs the built lineage program and checks every byte it writes, and how it ends.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

constexpr std::string_view kPrompt = "Give 1 (child1), 2(child2), -1(to exit): ";
constexpr std::string_view kChild1 = "Child1";
constexpr std::string_view kChild2 = "Child2";
constexpr std::string_view kWrong = "Wrong choice!";

// The output of a run that answers each pass with one of these lines, then ends after a prompt.
std::string transcript(const std::vector<std::string_view>& answers) {
  std::string output;
  for (const std::string_view answer : answers) output.append(kPrompt).append(answer).append("\n");
  return output.append(kPrompt);
}

// An input of many passes and the output that the program must give for it.
struct ScriptedRun {
  std::string input;
  std::string output;
};

// A run of `passes` passes that cycle through the choices 1, 2 and 3, then -1 if `exit` is set.
ScriptedRun cycleOfChoices(int passes, bool exit = true) {
  constexpr std::string_view kAnswers[] = {kChild1, kChild2, kWrong};
  std::vector<std::string_view> answers;
  std::string input;
  for (int pass = 0; pass < passes; ++pass) {
    input.append({"123"[pass % 3], '\n'});
    answers.push_back(kAnswers[pass % 3]);
  }
  if (exit) input.append("-1\n");
  return {input, transcript(answers)};
}

// The table below builds its expected output with transcript(); this pins that to literal bytes.
TEST(TranscriptHelper, WritesEachPromptAndAnswerLiterally) {
  EXPECT_EQ(transcript({kChild1, kChild2, kWrong}),
            "Give 1 (child1), 2(child2), -1(to exit): Child1\n"
            "Give 1 (child1), 2(child2), -1(to exit): Child2\n"
            "Give 1 (child1), 2(child2), -1(to exit): Wrong choice!\n"
            "Give 1 (child1), 2(child2), -1(to exit): ");
}

// An input and the line that answers each pass before the program ends.
struct Transcript {
  const char* name;
  std::string_view input;
  std::vector<std::string_view> answers;

  friend void PrintTo(const Transcript& transcript, std::ostream* os) { *os << transcript.name; }
};

class TranscriptTest : public testing::TestWithParam<Transcript> {};

TEST_P(TranscriptTest, AnswersEachPassThenEnds) {
  const Outcome outcome = run({LINEAGE_PROGRAM}, GetParam().input);
  EXPECT_EQ(outcome.out, transcript(GetParam().answers));
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, TranscriptTest,
    testing::Values(Transcript{"ExitAtOnce", "-1\n", {}},
                    Transcript{"ExitWithoutLineFeed", "-1", {}},
                    Transcript{"InputAfterExitIsNotRead", "-1 1 2\n", {}},
                    Transcript{"ChoicesOnOneLine", "1 2 3 -1\n", {kChild1, kChild2, kWrong}},
                    Transcript{"OtherNumbers", "0\n-2\n100\n-1\n", {kWrong, kWrong, kWrong}},
                    Transcript{"ZeroPaddedAndSigned", "01\n+2\n-01\n", {kChild1, kChild2}},
                    Transcript{"CarriageReturns", "1\r\n2\r\n-1\r\n", {kChild1, kChild2}},
                    Transcript{"EndOfInputWithoutExit", "1\n2\n", {kChild1, kChild2}},
                    Transcript{"EndOfInputWithoutLineFeed", "2", {kChild2}},
                    Transcript{"Empty", "", {}}, Transcript{"OnlyWhiteSpace", " \n\t \r\n", {}},
                    Transcript{"TextAfterNumber", "1abc 2 -1", {kChild1, kWrong, kChild2}},
                    Transcript{"TextAfterWrongNumber", "12abc -1", {kWrong, kWrong}},
                    Transcript{"Words", "abc def\n-1\n", {kWrong, kWrong}},
                    Transcript{"WordThenLineFeed", "abc\n1\n", {kWrong, kChild1}},
                    Transcript{"WordThenTab", "abc\t2\t-1", {kWrong, kChild2}},
                    Transcript{"WordThenCarriageReturn", "abc\r1\r-1", {kWrong, kChild1}},
                    Transcript{"WordThenVerticalTab", "abc\v2\v-1", {kWrong, kChild2}},
                    Transcript{"WordThenFormFeed", "abc\f1\f-1", {kWrong, kChild1}},
                    Transcript{"Fraction", "1.5 -1", {kChild1, kWrong}},
                    Transcript{"TooLargeForInt", "99999999999 -1", {kWrong}},
                    Transcript{"TooLargeThenLineFeed", "99999999999\n2\n", {kWrong, kChild2}},
                    Transcript{"TooSmallForInt", "-99999999999 -1", {kWrong}},
                    Transcript{"OneMoreThanTwoToThe32", "4294967297 -1", {kWrong}},
                    Transcript{"SignThenBlank", "- 1 -1", {kWrong, kChild1}},
                    Transcript{"LoneMinusAtEnd", "1 -", {kChild1, kWrong}},
                    Transcript{"TooLargeAtEnd", "2 99999999999", {kChild2, kWrong}}),
    kCaseName);

TEST(Arguments, AreIgnored) {
  const Outcome outcome = run({LINEAGE_PROGRAM, "1", "--help"}, "2 -1\n");
  EXPECT_EQ(outcome.out, transcript({kChild2}));
  EXPECT_EQ(outcome.exitCode, 0);
}

class StepByStepTest : public testing::TestWithParam<Console> {};

TEST_P(StepByStepTest, EachPromptAndAnswerArrivesBeforeTheNextInput) {
  Program program({LINEAGE_PROGRAM}, GetParam());
  const std::pair<std::string_view, std::string_view> steps[] = {
      {"1\n", "Child1\n"}, {"2\n", "Child2\n"}, {"7\n", "Wrong choice!\n"}};
  for (const auto& [input, answer] : steps) {
    ASSERT_EQ(program.read(kPrompt.size()), kPrompt);
    program.type(input);
    ASSERT_EQ(program.read(answer.size()), answer);
  }
  ASSERT_EQ(program.read(kPrompt.size()), kPrompt);
  program.type("-1\n");
  const Outcome outcome = program.finish();
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Consoles, StepByStepTest,
                         testing::Values(Console::kPipes, Console::kRawTerminal), kPrintedName);

TEST(EndOfInput, OnATerminalIsNoFailure) {
  Program terminal({LINEAGE_PROGRAM}, Console::kEchoingTerminal);
  ASSERT_EQ(terminal.read(kPrompt.size()), kPrompt);
  terminal.type("2\n");
  ASSERT_EQ(testsupport::withLineFeeds(terminal.readThrough(kPrompt)),
            "2\nChild2\n" + std::string(kPrompt));
  terminal.type("\x04");  // Ctrl-D
  const Outcome outcome = terminal.finish();
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exitCode, 0);
}

class StreamCaseTest : public testing::TestWithParam<StreamCase> {};

// Typed input never runs out and never exits, so a loop that went on after losing its output
// would wait for more and be killed.
TEST_P(StreamCaseTest, FinishesWhatItCanThenReportsEachFailure) {
  const Outcome outcome = run({LINEAGE_PROGRAM}, GetParam(), cycleOfChoices(1'000, false).input);
  EXPECT_FALSE(outcome.killed);
  EXPECT_EQ(outcome.out, GetParam().out);
  EXPECT_EQ(outcome.err, GetParam().err);
  EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(Streams, StreamCaseTest,
                         testing::ValuesIn(streamCases("lineage", std::string(kPrompt))),
                         kCaseName);

TEST(ReadError, AfterAChoiceAnswersItThenEndsTheLoop) {
  const Outcome outcome = testsupport::runWithInputReset({LINEAGE_PROGRAM}, "1 2", Output::kPipe);
  EXPECT_EQ(outcome.out, transcript({kChild1, kChild2}));
  EXPECT_EQ(outcome.err, "lineage: read error: Connection reset by peer\n");
  EXPECT_EQ(outcome.exitCode, 1);
}

TEST(BrokenPipe, EndsTheProgramWithSigpipe) {
  Program program({LINEAGE_PROGRAM});
  program.closeOutput();
  program.type("1\n2\n");
  const Outcome outcome = program.finish();
  EXPECT_EQ(outcome.signal, SIGPIPE);
  EXPECT_EQ(outcome.err, "");
}

// Input stays open and plentiful, so only the broken pipe can end the loop.
TEST(BrokenPipe, IgnoredIsAWriteErrorThatEndsTheLoop) {
  Program program(testsupport::ignoringSigpipe(LINEAGE_PROGRAM));
  ASSERT_EQ(program.read(kPrompt.size()), kPrompt);
  program.closeOutput();
  program.type(cycleOfChoices(1'000, false).input);
  const Outcome outcome = program.finish();
  EXPECT_FALSE(outcome.killed);
  EXPECT_EQ(outcome.err, "lineage: write error: Broken pipe\n");
  EXPECT_EQ(outcome.exitCode, 1);
}

// A choice whose object cannot be allocated.
struct Unallocated {
  const char* name;
  std::string_view input;

  friend void PrintTo(const Unallocated& choice, std::ostream* os) { *os << choice.name; }
};

class OutOfMemoryTest : public testing::TestWithParam<Unallocated> {};

TEST_P(OutOfMemoryTest, EndsTheLoopAndTheProgramFails) {
  const Outcome outcome = run({LINEAGE_WITHOUT_MEMORY_PROGRAM}, GetParam().input);
  EXPECT_EQ(outcome.out, transcript({kWrong}));
  EXPECT_EQ(outcome.err, "lineage: out of memory\n");
  EXPECT_EQ(outcome.exitCode, 1);
}

INSTANTIATE_TEST_SUITE_P(Choices, OutOfMemoryTest,
                         testing::Values(Unallocated{"Child", "7 1 -1"},
                                         Unallocated{"GrandChild", "7\n2\n2\n"}),
                         kCaseName);

TEST(OutOfMemory, ComesFirstAmongTheFailuresOfARun) {
  const Outcome outcome =
      testsupport::runWithInputReset({LINEAGE_WITHOUT_MEMORY_PROGRAM}, "1", Output::kFullDevice);
  EXPECT_EQ(outcome.err,
            "lineage: out of memory\n"
            "lineage: read error: Connection reset by peer\n"
            "lineage: write error: No space left on device\n");
  EXPECT_EQ(outcome.exitCode, 1);
}

TEST(Readme, TranscriptsAreWhatTheProgramShows) {
  testsupport::expectTranscriptsMatch(README_FILE, "./build/default/lineage/lineage",
                                      LINEAGE_PROGRAM, kPrompt);
}

#ifdef VALGRIND_PROGRAM
class MemcheckTest : public testing::TestWithParam<CheckedRun> {};

TEST_P(MemcheckTest, FreesEveryObject) {
  const Outcome outcome = testsupport::runUnderMemcheck(VALGRIND_PROGRAM, GetParam());
  EXPECT_EQ(outcome.err, GetParam().err);
  EXPECT_EQ(outcome.exitCode, GetParam().exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, MemcheckTest,
    testing::Values(CheckedRun{"EndedByExit", LINEAGE_PROGRAM, cycleOfChoices(300).input, "", 0},
                    CheckedRun{"EndedByEndOfInput", LINEAGE_PROGRAM, "1 2 x 99999999999 2", "", 0},
                    CheckedRun{"OutOfMemory", LINEAGE_WITHOUT_MEMORY_PROGRAM, "7 1 -1",
                               "lineage: out of memory\n", 1}),
    kCaseName);
#endif

#ifdef STRACE_PROGRAM
TEST(SystemCalls, TwoWritesPerAnsweredPassAndInputReadInBlocks) {
  constexpr int kPasses = 3'000;
  const ScriptedRun cycle = cycleOfChoices(kPasses);
  // A name of its own, so that runs at the same time do not share a log.
  std::string log = testing::TempDir() + "lineage_system_calls_XXXXXX";
  const int logDescriptor = mkstemp(log.data());
  ASSERT_GE(logDescriptor, 0);
  close(logDescriptor);
  const Outcome outcome = run(
      {STRACE_PROGRAM, "-qq", "-e", "trace=read,write", "-o", log, LINEAGE_PROGRAM}, cycle.input);
  ASSERT_EQ(outcome.out, cycle.output);
  ASSERT_EQ(outcome.exitCode, 0);
  int writes = 0;
  int standardInputReads = 0;
  std::ifstream calls(log);
  for (std::string call; std::getline(calls, call);) {
    if (call.starts_with("write(")) ++writes;
    if (call.starts_with("read(0,")) ++standardInputReads;
  }
  unlink(log.c_str());
  // The prompt is flushed before each read, and each answer flushes its own line.
  EXPECT_EQ(writes, 2 * kPasses + 1);
  EXPECT_LE(standardInputReads, static_cast<int>(cycle.input.size() / 512));
}
#endif

}  // namespace
