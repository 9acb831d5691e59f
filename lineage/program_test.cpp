// Runs the built lineage program and checks every byte it writes, and how it ends.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "named_case.h"
#include "program.h"

namespace {

using testsupport::Console;
using testsupport::kCaseName;
using testsupport::kPrintedName;
using testsupport::LostOutput;
using testsupport::lostOutputs;
using testsupport::Outcome;
using testsupport::PrintTo;
using testsupport::Program;
using testsupport::run;
using testsupport::underMemcheck;

constexpr std::string_view kPrompt = "Give 1 (child1), 2(child2), -1(to exit): ";

// The output of a run that answers each pass with one of these lines, then ends after a prompt.
std::string transcript(const std::vector<std::string_view>& answers) {
  std::string output;
  for (const std::string_view answer : answers) output.append(kPrompt).append(answer).append("\n");
  return output.append(kPrompt);
}

// A run of `count` passes that cycle through the choices 1, 2 and 3, ended by -1.
struct Passes {
  std::string input;
  std::string output;
};

Passes cycleOfChoices(int count) {
  constexpr std::string_view kAnswers[] = {"Child1", "Child2", "Wrong choice!"};
  std::vector<std::string_view> answers;
  std::string input;
  for (int pass = 0; pass < count; ++pass) {
    input.append({"123"[pass % 3], '\n'});
    answers.push_back(kAnswers[pass % 3]);
  }
  return {input + "-1\n", transcript(answers)};
}

TEST(Transcript, IsExactToTheByte) {
  const Outcome outcome = run({LINEAGE_PROGRAM}, "1 2 3 -1\n");
  EXPECT_EQ(outcome.out,
            "Give 1 (child1), 2(child2), -1(to exit): Child1\n"
            "Give 1 (child1), 2(child2), -1(to exit): Child2\n"
            "Give 1 (child1), 2(child2), -1(to exit): Wrong choice!\n"
            "Give 1 (child1), 2(child2), -1(to exit): ");
  EXPECT_EQ(outcome.exitCode, 0);
}

// An input and the line that answers each pass before the program ends.
struct Transcript {
  const char* name;
  std::string_view input;
  std::vector<std::string_view> answers;
};

class TranscriptTest : public testing::TestWithParam<Transcript> {};

TEST_P(TranscriptTest, AnswersEachPassThenEnds) {
  const Outcome outcome = run({LINEAGE_PROGRAM}, GetParam().input);
  EXPECT_EQ(outcome.out, transcript(GetParam().answers));
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exitCode, 0);
}

constexpr std::string_view kChild1 = "Child1";
constexpr std::string_view kChild2 = "Child2";
constexpr std::string_view kWrong = "Wrong choice!";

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
                    Transcript{"Fraction", "1.5 -1", {kChild1, kWrong}},
                    Transcript{"TooLargeForInt", "99999999999 -1", {kWrong}},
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
                         testing::Values(Console::kPipes, Console::kTerminal), kPrintedName);

class LostOutputTest : public testing::TestWithParam<LostOutput> {};

TEST_P(LostOutputTest, StopsTheLoopWithFailureStatus) {
  Program program({LINEAGE_PROGRAM}, GetParam().console);
  // Input stays open and plentiful, so only the lost output can end the program.
  program.type(cycleOfChoices(1'000).input);
  const Outcome outcome = program.finish();
  EXPECT_FALSE(outcome.killed);
  EXPECT_EQ(outcome.err, GetParam().message);
  EXPECT_EQ(outcome.exitCode, 1);
}

INSTANTIATE_TEST_SUITE_P(Outputs, LostOutputTest, testing::ValuesIn(lostOutputs("lineage")),
                         kCaseName);

TEST(BrokenPipe, EndsTheProgramWithSigpipe) {
  Program program({LINEAGE_PROGRAM});
  program.closeOutput();
  program.type("1\n2\n");
  const Outcome outcome = program.finish();
  EXPECT_EQ(outcome.signal, SIGPIPE);
  EXPECT_EQ(outcome.err, "");
}

#ifdef VALGRIND_PROGRAM
// A run under memcheck, which must free every object and make no memory error.
struct CheckedRun {
  const char* name;
  std::string input;
};

class MemcheckTest : public testing::TestWithParam<CheckedRun> {};

TEST_P(MemcheckTest, FreesEveryObject) {
  const Outcome outcome = run(underMemcheck(VALGRIND_PROGRAM, LINEAGE_PROGRAM), GetParam().input);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, MemcheckTest,
                         testing::Values(CheckedRun{"EndedByExit", cycleOfChoices(300).input},
                                         CheckedRun{"EndedByEndOfInput", "1 2 x 99999999999 2"}),
                         kCaseName);
#endif

#ifdef STRACE_PROGRAM
TEST(SystemCalls, TwoWritesPerAnsweredPassAndInputReadInBlocks) {
  constexpr int kPasses = 3'000;
  const Passes cycle = cycleOfChoices(kPasses);
  const std::string log = testing::TempDir() + "lineage_system_calls.log";
  const Outcome outcome = run(
      {STRACE_PROGRAM, "-qq", "-e", "trace=read,write", "-o", log, LINEAGE_PROGRAM}, cycle.input);
  ASSERT_EQ(outcome.out, cycle.output);
  ASSERT_EQ(outcome.exitCode, 0);
  int writes = 0;
  int standardInputReads = 0;
  std::ifstream calls(log);
  for (std::string call; std::getline(calls, call);) {
    writes += call.starts_with("write(");
    standardInputReads += call.starts_with("read(0,");
  }
  // The prompt is flushed before each read, and each answer flushes its own line.
  EXPECT_EQ(writes, 2 * kPasses + 1);
  EXPECT_LE(standardInputReads, static_cast<int>(cycle.input.size() / 512));
}
#endif

}  // namespace
