// Tests of the test helpers themselves. Each runs a helper on a small fixture, a program of the
// shell that writes a known text or a document written here, and expects the helper to find the
// fault that the fixture holds, and to pass the fixture that holds none.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "pages.h"
#include "replay.h"
#include "run.h"
#include "test_tree.h"
#include "tools.h"

namespace {

using testsupport::Input;
using testsupport::Lines;
using testsupport::Outcome;
using testsupport::Output;
using testsupport::Row;
using testsupport::scratch;

// The command that runs `script` in the shell.
std::vector<std::string> shell(const std::string& script) { return {"/bin/sh", "-c", script}; }

// Writes `text` into a new file of this test process's own, and returns its path.
std::string fixtureFile(const std::string& name, const std::string& text) {
  std::string path = scratch(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// A program that writes "out" on standard output and "err" on standard error, and exits 3.
const std::vector<std::string> kWritesBoth = shell("printf out && printf err >&2 && exit 3");

TEST(ExpectRun, PassesARowThatGivesAllThatTheProgramDoes) {
  testsupport::expectRun(kWritesBoth, {.name = "Exact", .out = "out", .err = "err", .status = 3});
}

// A row that is off from what its program does, and the failure that it must give.
struct WrongRow {
  const char* name;
  std::vector<std::string> command;
  Row row;
  const char* failure;  // a part of the one failure's message

  friend void PrintTo(const WrongRow& wrong, std::ostream* os) { *os << wrong.name; }
};

class ExpectRunOfAWrongRow : public testing::TestWithParam<WrongRow> {};

TEST_P(ExpectRunOfAWrongRow, FailsOnceAndSaysWhere) {
  EXPECT_NONFATAL_FAILURE(testsupport::expectRun(GetParam().command, GetParam().row),
                          GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ExpectRunOfAWrongRow,
    testing::Values(
        WrongRow{"OutputOneByteShort", kWritesBoth,
                 Row{.name = "", .out = "ou", .err = "err", .status = 3}, "standard output"},
        WrongRow{"OutputOneByteLong", kWritesBoth,
                 Row{.name = "", .out = "outs", .err = "err", .status = 3}, "standard output"},
        WrongRow{"OutputNotGiven", shell("exit 0"), Row{.name = ""},
                 "does not say what the program writes"},
        WrongRow{"ErrorOneByteShort", kWritesBoth,
                 Row{.name = "", .out = "out", .err = "er", .status = 3}, "standard error"},
        WrongRow{"ErrorOneByteLong", kWritesBoth,
                 Row{.name = "", .out = "out", .err = "errs", .status = 3}, "standard error"},
        WrongRow{"ErrorLeftOut", kWritesBoth, Row{.name = "", .out = "out", .status = 3},
                 "standard error"},
        WrongRow{"StatusOneLess", kWritesBoth,
                 Row{.name = "", .out = "out", .err = "err", .status = 2}, "exit status"},
        WrongRow{"StatusOneMore", kWritesBoth,
                 Row{.name = "", .out = "out", .err = "err", .status = 4}, "exit status"},
        WrongRow{"OutputThatCannotBeRead", shell("exit 0"),
                 Row{.name = "", .to = Output::kFullDevice, .out = ""},
                 "gives an output that the test cannot read"},
        // The program reads nothing, so the next reader gets all of the file.
        WrongRow{"NextReaderGetsMoreThanNothing", shell("exit 0"),
                 Row{.name = "", .input = "abc", .from = Input::kFile, .out = "", .rest = ""},
                 "what the program left for the next reader"},
        WrongRow{"NextReaderGetsOneByteMore", shell("head -c 1 >/dev/null"),
                 Row{.name = "", .input = "abc", .from = Input::kFile, .out = "", .rest = "c"},
                 "what the program left for the next reader"},
        // A program killed at the deadline fails the test, whatever status the row gives.
        WrongRow{"NeverEnds", shell("exec sleep 60"),
                 Row{.name = "", .out = "", .status = 128 + SIGKILL}, "still running"}),
    testing::PrintToStringParamName());

TEST(ExpectRun, PassesTheNextReadersRestWhenItIsRight) {
  testsupport::expectRun(
      shell("exit 0"),
      {.name = "AllLeft", .input = "abc", .from = Input::kFile, .out = "", .rest = "abc"});
  testsupport::expectRun(
      shell("cat >/dev/null"),
      {.name = "NoneLeft", .input = "abc", .from = Input::kFile, .out = "", .rest = ""});
}

// A kind of standard input, a program of the shell that reads it, and all that the program then
// shows, as a row of the programs' tables would give it.
struct InputKind {
  const char* name;
  Input from;
  const char* reader;
  const char* out;
  const char* err = "";
  int status = 0;

  friend void PrintTo(const InputKind& kind, std::ostream* os) { *os << kind.name; }
};

class InputKinds : public testing::TestWithParam<InputKind> {};

TEST_P(InputKinds, AreWhatTheirNamesSay) {
  testsupport::expectRun(shell(GetParam().reader), {.name = GetParam().name,
                                                    .input = "abc",
                                                    .from = GetParam().from,
                                                    .out = GetParam().out,
                                                    .err = GetParam().err,
                                                    .status = GetParam().status});
}

// cat waits where a read waits; dd with iflag=nonblock tells an open pipe with nothing in it from
// one whose writer has gone, without waiting.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, InputKinds,
    testing::Values(
        InputKind{"Pipe", Input::kPipe, "cat", "abc"},
        InputKind{"OpenPipe", Input::kOpenPipe, "dd iflag=nonblock status=none", "abc",
                  "dd: error reading 'standard input': Resource temporarily unavailable\n", 1},
        InputKind{"NonBlocking", Input::kNonBlocking, "cat", "abc",
                  "cat: -: Resource temporarily unavailable\n", 1},
        InputKind{"File", Input::kFile, "cat", "abc"},
        InputKind{"NullDevice", Input::kNullDevice, "cat", ""},
        InputKind{"Directory", Input::kDirectory, "cat", "", "cat: -: Is a directory\n", 1},
        InputKind{"Closed", Input::kClosed, "cat", "",
                  "cat: -: Bad file descriptor\ncat: closing standard input: Bad file descriptor\n",
                  1},
        InputKind{"ResetSocket", Input::kResetSocket, "cat", "abc",
                  "cat: -: Connection reset by peer\n", 1}),
    testing::PrintToStringParamName());

// A program that fills a file on its standard output stops at the limit of what the tests take.
TEST(Run, EndsAProgramThatWritesAFilePastTheLimit) {
  const Outcome outcome = testsupport::run(shell("head -c 5000000 /dev/zero"),
                                           {.name = "PastTheLimit", .to = Output::kFile});
  EXPECT_EQ(outcome.status, 128 + SIGXFSZ);
  EXPECT_EQ(outcome.out, std::string(testsupport::kOutputLimit, '\0'));
}

// A program that asks "Say: " until it reads "end" or its input ends, and answers each word.
std::string sayingProgram() {
  static const std::string path = [] {
    std::string file =
        fixtureFile("saying.sh",
                    "#!/bin/sh\n"
                    "while printf 'Say: ' && read -r word && [ \"$word\" != end ]; do\n"
                    "  echo \"heard $word\"\n"
                    "done\n");
    chmod(file.c_str(), 0755);
    return file;
  }();
  return path;
}

const std::string kSayingRun =
    "$ saying\n"
    "Say: one\n"
    "heard one\n"
    "Say: end\n";

TEST(Transcripts, PassWhenEachRunIsWhatTheProgramShows) {
  const std::string page =
      fixtureFile("two_runs.md", "```text\n" + kSayingRun + "```\n\nThen:\n\n```text\n" +
                                     kSayingRun + "$ other\nnot a run\n```\n");
  testsupport::expectTranscriptsMatch(page, "saying", sayingProgram(), "Say: ");
}

TEST(Transcripts, FailForTheSecondRunOfADocumentThatDiffers) {
  const std::string page =
      fixtureFile("second_run_differs.md", "```text\n" + kSayingRun +
                                               "```\n\n```text\n$ saying\nSay: two\nheard three\n"
                                               "Say: end\n```\n");
  // The one failure names the second run, on line 9.
  EXPECT_NONFATAL_FAILURE(
      testsupport::expectTranscriptsMatch(page, "saying", sayingProgram(), "Say: "),
      "second_run_differs.md:9");
}

TEST(Transcripts, FailForADocumentThatShowsNoRun) {
  const std::string page = fixtureFile("no_run.md", "```text\n$ other\nSay: one\n```\n");
  EXPECT_NONFATAL_FAILURE(
      testsupport::expectTranscriptsMatch(page, "saying", sayingProgram(), "Say: "),
      "no run of saying");
}

TEST(Transcripts, OfAManualPageAreReadAsRoffReadsThem) {
  const std::string display =
      ".Bd -literal -offset indent\n"
      "$ saying\n"
      "Say: \\-1\n"
      "heard \\-1\\&\n"
      "Say: end\n"
      ".Ed\n";
  testsupport::expectTranscriptsMatch(fixtureFile("saying.1", display), "saying", sayingProgram(),
                                      "Say: ");
  const std::string wrong = std::regex_replace(display, std::regex("heard"), "herd");
  EXPECT_NONFATAL_FAILURE(testsupport::expectTranscriptsMatch(fixtureFile("wrong.1", wrong),
                                                              "saying", sayingProgram(), "Say: "),
                          "wrong.1:2");
}

TEST(Transcripts, FailForAProgramThatWritesOnStandardErrorOrFails) {
  const std::string page = fixtureFile("complaining.md", "```text\n$ complaining\n```\n");
  const std::string complaining = fixtureFile("complaining.sh", "#!/bin/sh\necho grumble >&2\n");
  const std::string failing = fixtureFile("failing.sh", "#!/bin/sh\nexit 1\n");
  for (const std::string& program : {complaining, failing}) chmod(program.c_str(), 0755);
  EXPECT_NONFATAL_FAILURE(
      testsupport::expectTranscriptsMatch(page, "complaining", complaining, "Say: "),
      "standard error of the run of");
  EXPECT_NONFATAL_FAILURE(
      testsupport::expectTranscriptsMatch(page, "complaining", failing, "Say: "),
      "exit status of the run of");
}

TEST(ShellExamples, PassWhenEachPrintsWhatItShows) {
  for (const testsupport::Block& block :
       testsupport::blocksOf(fixtureFile("right_examples.md",
                                         "```text\n$ echo one\none\n```\n\n"
                                         "```text\n$ echo two\ntwo\n$ echo three\nthree\n```\n"))) {
    testsupport::expectShellExampleMatches(block);
  }
}

TEST(ShellExamples, FailForAnExampleThatDiffersNamingIt) {
  const std::vector<testsupport::Block> blocks = testsupport::blocksOf(
      fixtureFile("second_example_differs.md",
                  "```text\n$ echo one\none\n```\n\n```text\n$ echo two\nthree\n```\n"));
  ASSERT_EQ(blocks.size(), 2U);
  testsupport::expectShellExampleMatches(blocks[0]);
  EXPECT_NONFATAL_FAILURE(testsupport::expectShellExampleMatches(blocks[1]),
                          "second_example_differs.md:6");
}

TEST(ShellExamples, FailForABlockThatShowsNoCommand) {
  const std::vector<testsupport::Block> blocks =
      testsupport::blocksOf(fixtureFile("no_example.md", "```text\none\n```\n"));
  ASSERT_EQ(blocks.size(), 1U);
  EXPECT_NONFATAL_FAILURE(testsupport::expectShellExampleMatches(blocks[0]), "shows no command");
}

TEST(Blocks, OfAPageAreItsFencedBlocksWithTheirLinesInfoAndKey) {
  const std::vector<testsupport::Block> blocks = testsupport::blocksOf(fixtureFile(
      "blocks.md", "Text\n\n<!-- checked: a key -->\n```text\none\n\n```\n\n```sh\ntwo\n```\n"));
  ASSERT_EQ(blocks.size(), 2U);
  EXPECT_EQ(blocks[0].line, 4);
  EXPECT_EQ(blocks[0].info, "text");
  EXPECT_EQ(blocks[0].key, "a key");
  EXPECT_EQ(blocks[0].lines, (Lines{"one", ""}));
  EXPECT_EQ(blocks[1].line, 9);
  EXPECT_EQ(blocks[1].info, "sh");
  EXPECT_EQ(blocks[1].key, "");
  EXPECT_EQ(blocks[1].lines, (Lines{"two"}));
}

// A marker gives the block after it its key, its kind, name and part, and the experiment of its
// "; with", on a Markdown page and on a manual page alike; a marker that no block follows throws,
// naming its page and line.
TEST(Blocks, TakeTheirKeyAndExperimentFromTheMarkerBeforeThem) {
  const struct {
    const char* name;
    const char* text;
  } pages[] = {
      {"marked.md", "<!-- checked: output tables: Base; with an-experiment -->\n```text\n```\n"},
      {"marked.1", ".\\\" checked: output tables: Base; with an-experiment\n.Bd -literal\n.Ed\n"},
  };
  for (const auto& [name, text] : pages) {
    const std::vector<testsupport::Block> blocks = testsupport::blocksOf(fixtureFile(name, text));
    ASSERT_EQ(blocks.size(), 1U) << name;
    EXPECT_EQ(blocks[0].key, "output tables: Base") << name;
    EXPECT_EQ(blocks[0].kind(), "output") << name;
    EXPECT_EQ(blocks[0].name(), "tables") << name;
    EXPECT_EQ(blocks[0].part(), "Base") << name;
    EXPECT_EQ(blocks[0].with, "an-experiment") << name;
  }
  for (const auto& [name, text] : {std::pair{"unfollowed.md", "<!-- checked: output x -->\nText\n"},
                                   {"unfollowed.1", ".\\\" checked: run x\n.Pp\n"}}) {
    try {
      testsupport::blocksOf(fixtureFile(name, text));
      ADD_FAILURE() << name << ": a marker that no block follows gave blocks";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(std::string(name) + ":1: no "), std::string::npos)
          << error.what();
    }
  }
}

// A manual page's display reads as roff shows it: \& is nothing, and \- the minus that a reader
// types.
TEST(Blocks, OfAManualPageAreItsDisplaysAsRoffShowsThem) {
  const std::vector<testsupport::Block> blocks =
      testsupport::blocksOf(fixtureFile("displays.1",
                                        ".Sh EXAMPLES\n.Bd -literal -offset indent\n$ saying \\-n\n"
                                        "Say: \\-1\\&\n.Ed\nAfter.\n"));
  ASSERT_EQ(blocks.size(), 1U);
  EXPECT_EQ(blocks[0].line, 2);
  EXPECT_EQ(blocks[0].info, ".Bd -literal -offset indent");
  EXPECT_EQ(blocks[0].lines, (Lines{"$ saying -n", "Say: -1"}));
}

TEST(Blocks, OfAManualPageCannotHoldAnEscapeThatTheReaderDoesNotKnow) {
  EXPECT_THROW(testsupport::blocksOf(fixtureFile("bold.1", ".Bd -literal\n\\fBsaying\\fR\n.Ed\n")),
               std::runtime_error);
}

TEST(Blocks, LeaveOutsideThemTheLinesAroundThem) {
  EXPECT_EQ(testsupport::linesOutsideBlocks(
                fixtureFile("prose.md", "# Top\n\n```text\n# shown\n```\nText\n```sh\nx\n```\n")),
            (Lines{"# Top", "", "Text"}));
  EXPECT_EQ(testsupport::linesOutsideBlocks(
                fixtureFile("prose.1", ".Sh EXAMPLES\n.Bd -literal\n$ saying \\-n\n.Ed\nAfter.\n")),
            (Lines{".Sh EXAMPLES", "After."}));
}

// A page's text, and the failure that its links must give, or none where they hold.
struct LinkedPage {
  const char* name;
  const char* text;
  const char* failure = nullptr;  // a part of the one failure's message

  friend void PrintTo(const LinkedPage& page, std::ostream* os) { *os << page.name; }
};

class LinkedPages : public testing::TestWithParam<LinkedPage> {};

// Each page lies in a folder beside target.md, whose headings a link may name, two lessons and two
// sources.
TEST_P(LinkedPages, HoldOnlyWhereEachLinkLeadsToAFileAndAHeadingThatExist) {
  const std::string folder = scratch("links");
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/target.md")
      << "# The target\n\n## A `code` heading, too\n\n```text\n# Not a heading\n```\n";
  for (const char* file :
       {"lessons/2-two.md", "lessons/3-three.md", "src/base.h", "src/base.cpp"}) {
    std::filesystem::create_directories(std::filesystem::path(folder + "/" + file).parent_path());
    std::ofstream(folder + "/" + file) << "# Two\n";
  }
  const std::string page = folder + "/" + GetParam().name + ".md";
  std::ofstream(page) << GetParam().text;
  if (GetParam().failure == nullptr) {
    testsupport::expectLinksHold(page);
  } else {
    EXPECT_NONFATAL_FAILURE(testsupport::expectLinksHold(page), GetParam().failure);
  }
  std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LinkedPages,
    testing::Values(
        LinkedPage{"ToAFileAndItsHeadings",
                   "[t](target.md), [h](target.md#the-target), [c](target.md#a-code-heading-too) "
                   "and [s](#here).\n\n# Here\n"},
        LinkedPage{"ToAFileThatDoesNotExist", "[m](missing.md)\n",
                   "links to missing.md, which does not exist"},
        LinkedPage{"ToAHeadingThatTheOtherPageLacks", "[h](target.md#elsewhere)\n",
                   "links to #elsewhere, which"},
        LinkedPage{"ToAHeadingThatItLacks", "[s](#here)\n\n# There\n", "links to #here, which"},
        LinkedPage{"ToALineOfABlock", "[n](target.md#not-a-heading)\n",
                   "links to #not-a-heading, which"},
        LinkedPage{"WithoutALink", "No link.\n", "(links) > (0)"},
        LinkedPage{"ToTheLessonsAndPathsThatTheirWordsName",
                   "[lesson 3](lessons/3-three.md), [Lesson 2](lessons/2-two.md#two), "
                   "[3. Three](lessons/3-three.md), [`src/base.h`](src/base.h), "
                   "[base.cpp](src/base.cpp), [src/](src/), [lessons/](lessons) and [the\n"
                   "lesson](lessons/2-two.md).\n"},
        LinkedPage{"ToAnotherLessonThanTheOneItNames", "See [lesson\n3](lessons/2-two.md).\n",
                   "names lesson 3 and leads to"},
        LinkedPage{"ToAnotherLessonThanTheTitleItGives", "[3. Three](lessons/2-two.md)\n",
                   "names lesson 3 and leads to"},
        LinkedPage{"ToAPageOutsideTheLessons", "[lesson 2](src/base.h)\n",
                   "names lesson 2 and leads to"},
        LinkedPage{"ToAnotherFileThanTheOneItNames", "[`src/base.h`](src/base.cpp)\n",
                   "names src/base.h and leads to"},
        LinkedPage{"ToAnotherFolderThanTheOneItNames", "[src/](lessons/)\n",
                   "names src/ and leads to"}),
    testing::PrintToStringParamName());

// Writes each of `files` under `root`, with a shell block whose output is wrong.
void writeTree(const std::string& root, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    const std::filesystem::path path = std::filesystem::path(root) / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "Text.\n\n```text\n$ echo one\ntwo\n```\n";
  }
}

// A learner's own files, which are no pages of the project.
const std::vector<std::string> kLearnersFiles{"NOTES.md", "scratch/try.md", "scratch/more/b.md"};

TEST(PagesOf, WithoutGitAreTheReadmeWhatDocsHoldsAndTheManualPages) {
  const std::string root = scratch("pages_tree");
  std::filesystem::remove_all(root);
  writeTree(root, kLearnersFiles);
  writeTree(root, {"README.md", "docs/b.md", "docs/lessons/c.md", "docs/c.1", "docs/notes.txt",
                   "teardown/t.1", ".git/d.md", "out/CMakeCache.txt", "out/e.md", "out/f.1",
                   "docs/out/CMakeCache.txt", "docs/out/g.md"});
  EXPECT_EQ(testsupport::pagesOf(root),
            (std::vector<std::string>{root + "/README.md", root + "/docs/b.md", root + "/docs/c.1",
                                      root + "/docs/lessons/c.md", root + "/teardown/t.1"}));
  // Under a folder that is not the top of a tree, every page is one.
  EXPECT_EQ(testsupport::pagesOf(root + "/docs/lessons"),
            (std::vector<std::string>{root + "/docs/lessons/c.md"}));
  std::filesystem::remove_all(root);
}

// In a fresh clone, the pages are those that git tracks, and a learner's files that it does not
// are none of them.
TEST(PagesOf, InAGitTreeAreThoseThatGitTracks) {
  SKIP_WITHOUT(testsupport::findTool("git", "git"));
  const std::string origin = scratch("pages_origin");
  const std::string clone = scratch("pages_clone");
  std::filesystem::remove_all(origin);
  std::filesystem::remove_all(clone);
  writeTree(origin, {"README.md", "CONTRIBUTING.md", "docs/b.md", "docs/lessons/c.md",
                     "teardown/t.1", ".gitignore"});
  std::ofstream(origin + "/.gitignore") << "/build/\n";
  const std::string cloning =
      "cd \"$0\" && git init -q && git add . && git -c user.name=fixture -c "
      "user.email=fixture@example.org commit -q -m fixture && git clone -q . \"$1\"";
  const Outcome committed =
      testsupport::run({"/bin/sh", "-c", cloning, origin, clone}, {.name = "Clone"});
  ASSERT_EQ(committed.status, 0) << committed.err;
  writeTree(clone, kLearnersFiles);
  writeTree(clone, {"build/CMakeCache.txt", "build/e.md"});
  EXPECT_EQ(testsupport::pagesOf(clone),
            (std::vector<std::string>{clone + "/CONTRIBUTING.md", clone + "/README.md",
                                      clone + "/docs/b.md", clone + "/docs/lessons/c.md",
                                      clone + "/teardown/t.1"}));
  EXPECT_EQ(testsupport::pagesOf(clone + "/docs"),
            (std::vector<std::string>{clone + "/docs/b.md", clone + "/docs/lessons/c.md"}));
  std::filesystem::remove_all(origin);
  std::filesystem::remove_all(clone);
}

// An excerpt, a report, and whether the report holds the excerpt.
struct Excerpt {
  const char* name = "";
  Lines excerpt;
  Lines report;
  bool holds = false;

  friend void PrintTo(const Excerpt& shown, std::ostream* os) { *os << shown.name; }
};

class Excerpts : public testing::TestWithParam<Excerpt> {};

// The case that the test runs, where EXPECT_FATAL_FAILURE's statement can read it.
Excerpt current;

TEST_P(Excerpts, HoldOnlyWhereTheReportShowsTheirLinesInOrder) {
  current = GetParam();
  if (current.holds) {
    testsupport::expectExcerpt(current.excerpt, current.report);
  } else {
    EXPECT_FATAL_FAILURE(testsupport::expectExcerpt(current.excerpt, current.report), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Excerpts,
    testing::Values(
        Excerpt{"Whole", {"a", "b", "c"}, {"a", "b", "c"}, true},
        Excerpt{"InsideALongerReport", {"b", "c"}, {"a", "b", "c", "d"}, true},
        Excerpt{"WithLinesLeftOut", {"a", "...", "c"}, {"a", "b", "c"}, true},
        Excerpt{"WithALineLeftOutAtEachEnd", {"...", "b", "..."}, {"a", "b", "c"}, true},
        Excerpt{"StartOfALine", {"call ..."}, {"call *0x10(%rax)"}, true},
        Excerpt{"OrderLostWithinARun", {"b", "a"}, {"a", "b"}, false},
        Excerpt{"OrderLostAcrossRuns", {"b", "...", "a"}, {"a", "b"}, false},
        Excerpt{"SameLineTwiceAcrossRuns", {"a", "...", "a"}, {"a", "b"}, false},
        Excerpt{"RunWithALineBetween", {"a", "c"}, {"a", "b", "c"}, false},
        Excerpt{"LineMissing", {"a", "x"}, {"a", "b"}, false},
        Excerpt{"StartFoundInsideALine", {"call ..."}, {"tail call *0x10(%rax)"}, false},
        Excerpt{"DotsInsideALine", {"call ... (%rax)"}, {"call *0x10(%rax)"}, false},
        Excerpt{"DotsWithoutABlank", {"call..."}, {"call *0x10(%rax)"}, false},
        Excerpt{"Empty", {}, {"a"}, false}),
    testing::PrintToStringParamName());

TEST(FindTool, FindsAToolOnPathAsTheShellDoes) {
  const testsupport::Prerequisite found = testsupport::findTool("sh", "dash");
  EXPECT_EQ(found.whyMissing, "");
  ASSERT_TRUE(found.path.starts_with('/')) << found.path;
  EXPECT_EQ(access(found.path.c_str(), X_OK), 0) << found.path;
}

TEST(FindTool, LooksInTheFoldersOfPathWhenItRuns) {
  const std::string folder = scratch("tools");
  std::filesystem::create_directories(folder);
  const std::string tool = folder + "/fixture-tool";
  std::filesystem::remove(tool);
  std::filesystem::create_symlink("/bin/true", tool);
  const char* const shellPath = std::getenv("PATH");
  ASSERT_NE(shellPath, nullptr);
  const std::string path = shellPath;
  setenv("PATH", (folder + ":" + path).c_str(), 1);
  const testsupport::Prerequisite found = testsupport::findTool("fixture-tool", "fixture");
  setenv("PATH", path.c_str(), 1);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(found.path, tool);
  EXPECT_EQ(testsupport::findTool("fixture-tool", "fixture").path, "");
}

TEST(FindTool, NamesThePackageOfAToolThatIsMissing) {
  const testsupport::Prerequisite missing =
      testsupport::findTool("no-such-tool-of-the-tests", "fixture-package");
  EXPECT_EQ(missing.path, "");
  EXPECT_NE(missing.whyMissing.find("no-such-tool-of-the-tests"), std::string::npos);
  EXPECT_NE(missing.whyMissing.find("fixture-package"), std::string::npos);
}

// Whether a test that needs `prerequisite` goes on past SKIP_WITHOUT; what SKIP_WITHOUT reports
// goes into `results`, not into the running test's own.
bool goesOnWith(const testsupport::Prerequisite& prerequisite,
                testing::TestPartResultArray& results) {
  const testing::ScopedFakeTestPartResultReporter reporter(
      testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
  bool wentOn = false;
  [&] {
    SKIP_WITHOUT(prerequisite);
    wentOn = true;
  }();
  return wentOn;
}

TEST(SkipWithout, GoesOnWhenThePrerequisiteIsThere) {
  testing::TestPartResultArray results;
  EXPECT_TRUE(goesOnWith({"/bin/sh", ""}, results));
  EXPECT_EQ(results.size(), 0);
}

TEST(SkipWithout, SkipsWithTheReasonWhenThePrerequisiteIsMissing) {
  testing::TestPartResultArray results;
  EXPECT_FALSE(goesOnWith({"", "fixture is missing"}, results));
  ASSERT_EQ(results.size(), 1);
  EXPECT_TRUE(results.GetTestPartResult(0).skipped());
  EXPECT_STREQ(results.GetTestPartResult(0).message(), "fixture is missing");
}

// How fixture tests of skipping_tests.cpp end when they run, in one process, with
// VIRTUAL_DISPATCH_FAIL_SKIPS set to `failSkips` in the environment, or unset where it is null.
// GoogleTest's mark of a skipped test comes back in lower case, since ctest takes the mark,
// wherever a test's output shows it, for a skip, as it would take this test if a failure printed
// the fixture's output.
Outcome runSkippingTests(const std::string& filter, const char* failSkips) {
  static const std::regex kSkippedMark(R"(\[  SKIPPED \])");
  std::vector<std::string> command{"/usr/bin/env"};
  if (failSkips == nullptr) {
    command.insert(command.end(), {"-u", "VIRTUAL_DISPATCH_FAIL_SKIPS"});
  } else {
    command.push_back(std::string("VIRTUAL_DISPATCH_FAIL_SKIPS=") + failSkips);
  }
  command.insert(command.end(), {SKIPPING_TESTS, "--gtest_filter=" + filter});
  Outcome outcome = testsupport::run(command, {.name = "SkippingTests"});
  outcome.out = std::regex_replace(outcome.out, kSkippedMark, "[  skipped ]");
  return outcome;
}

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Fixture tests of skipping_tests.cpp, how the environment sets the policy, and how they must end.
struct SkippingCase {
  const char* name;
  std::string filter;     // the fixture tests, run in this order in one process
  const char* failSkips;  // VIRTUAL_DISPATCH_FAIL_SKIPS, or null for none
  int status;
  std::vector<std::string> shown;     // what the output must hold
  std::vector<std::string> notShown;  // what it must not

  friend void PrintTo(const SkippingCase& skipping, std::ostream* os) { *os << skipping.name; }
};

class SkipPolicy : public testing::TestWithParam<SkippingCase> {};

TEST_P(SkipPolicy, EndsTheFixtureTestsAsTheEnvironmentAsks) {
  const SkippingCase& expected = GetParam();
  const Outcome outcome = runSkippingTests(expected.filter, expected.failSkips);
  EXPECT_EQ(outcome.status, expected.status) << outcome.out;
  for (const std::string& part : expected.shown) EXPECT_TRUE(holds(outcome.out, part)) << part;
  for (const std::string& part : expected.notShown) EXPECT_FALSE(holds(outcome.out, part)) << part;
  EXPECT_FALSE(holds(outcome.out, "went on")) << outcome.out;
}

const char* const kReason = "the fixture's tool is missing (Debian: fixture)";
const char* const kStrict = "VIRTUAL_DISPATCH_FAIL_SKIPS is set in the environment";
const char* const kByHand = "skipped otherwise than through SKIP_WITHOUT: ";

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SkipPolicy,
    testing::Values(SkippingCase{"SkipsThroughSkipWithoutWithoutTheVariable",
                                 "Skipping.WithoutAMissingPrerequisite",
                                 nullptr,
                                 0,
                                 {kReason, "[  skipped ]"},
                                 {kStrict}},
                    SkippingCase{"SkipsThroughSkipWithoutWhereTheVariableIsOff",
                                 "Skipping.WithoutAMissingPrerequisite",
                                 "OFF",
                                 0,
                                 {kReason, "[  skipped ]"},
                                 {kStrict}},
                    SkippingCase{"FailsASkipThroughSkipWithoutWhereTheVariableIsSet",
                                 "Skipping.WithoutAMissingPrerequisite",
                                 "1",
                                 1,
                                 {kReason, kStrict},
                                 {"[  skipped ]"}},
                    SkippingCase{"FailsASkipOtherwiseThanThroughSkipWithout",
                                 "Skipping.OtherwiseThanThroughSkipWithout",
                                 nullptr,
                                 1,
                                 {std::string(kByHand) + "skipped by hand"},
                                 {"[  skipped ]"}},
                    SkippingCase{"FailsASkipByHandForTheReasonOfTheTestBefore",
                                 "Skipping.WithoutAMissingPrerequisite:"
                                 "Skipping.ByHandForTheReasonOfTheTestBefore",
                                 nullptr,
                                 1,
                                 {std::string(kByHand) + kReason,
                                  "[  FAILED  ] Skipping.ByHandForTheReasonOfTheTestBefore"},
                                 {"[  FAILED  ] Skipping.WithoutAMissingPrerequisite"}},
                    SkippingCase{"FailsASkipByHandAfterOneThroughSkipWithout",
                                 "Skipping.ThroughSkipWithoutThenByHand",
                                 nullptr,
                                 1,
                                 {std::string(kByHand) + "skipped by hand"},
                                 {"[  skipped ]"}},
                    SkippingCase{"FailsASkipWithABlankReason",
                                 "Skipping.WithABlankReason",
                                 nullptr,
                                 1,
                                 {"the test skipped with no reason"},
                                 {"[  skipped ]"}},
                    SkippingCase{"PassesATestWhosePrerequisiteIsThere",
                                 "Skipping.NotWithAPresentPrerequisite",
                                 "1",
                                 0,
                                 {"[       OK ] Skipping.NotWithAPresentPrerequisite"},
                                 {}}),
    testing::PrintToStringParamName());

// memcheck run as the tests run it fails a program that keeps a block to its end, even one still
// reachable, and passes one that frees all.
TEST(UnderMemcheck, FailsAProgramThatKeepsABlockAndPassesOneThatFreesAll) {
  SKIP_WITHOUT(testsupport::kValgrind);
  const Outcome freesAll =
      testsupport::run(testsupport::underMemcheck(MEMCHECK_FIXTURE), {.name = "FreesAll"});
  EXPECT_EQ(freesAll.err, "");
  EXPECT_EQ(freesAll.status, 0);
  std::vector<std::string> keeping = testsupport::underMemcheck(MEMCHECK_FIXTURE);
  keeping.emplace_back("keep");
  const Outcome keeps = testsupport::run(keeping, {.name = "KeepsABlock"});
  EXPECT_TRUE(holds(keeps.err, "4 bytes in 1 blocks are still reachable")) << keeps.err;
  EXPECT_EQ(keeps.status, 99);
}

}  // namespace
