// Tests of the checks that hold the lessons to their blocks: each runs a check on a small fixture
// that has the fault that the check must find, and on one that has none.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cases.h"
#include "lessons.h"
#include "pages.h"
#include "run.h"
#include "test_tree.h"

namespace {

using lessons::Block;

// A claim that the prose makes twice is as doubtful as one that it no longer makes, and fails.
TEST(ClaimInProse, FailsForAClaimThatThePageMakesTwiceOrNotAtAll) {
  static const std::string once = "A Base is 8 bytes, its hidden pointer alone.";
  static const std::string twice = "A Base is 8 bytes. Then again, a Base is 8 bytes.";
  const std::string pattern = R"([Aa] Base is (\d+) bytes)";
  EXPECT_EQ(lessons::claimInProse(once, pattern, "once.md")[1].str(), "8");
  EXPECT_NONFATAL_FAILURE(lessons::claimInProse(twice, pattern, "twice.md"), "twice.md says twice");
  EXPECT_NONFATAL_FAILURE(lessons::claimInProse(once, R"(A Derived is (\d+) bytes)", "none.md"),
                          "none.md no longer says");
}

// A block must end its last line as the command did, and hold its lines in the command's order.
TEST(ExpectShows, FailsForALastLineThatEndsOtherwiseAndForALineThatDiffers) {
  const Block block{"fixture.md", 3, "text", "fixture", "", {"Child1", "Child2"}};
  lessons::expectShows(block, "Child1\nChild2\n");
  EXPECT_NONFATAL_FAILURE(lessons::expectShows(block, "Child1\nChild2"),
                          "ends its last line otherwise than the command did");
  EXPECT_NONFATAL_FAILURE(lessons::expectShows(block, "Child1\nChild1\n"), "is stale");
  EXPECT_NONFATAL_FAILURE(lessons::expectShows(block, "Child1\n"), "is stale");
}

// What a lesson says of an experiment before its block is read from the heading above it, and no
// further up.
TEST(SectionUpTo, EndsAtTheHeadingAboveTheBlock) {
  const std::string page = testsupport::scratch("section.md");
  std::ofstream(page) << "# Lesson\n\nIt edits `teardown/base.cpp`.\n\n## An experiment\n\n"
                         "It edits `teardown/base.h`:\n\n<!-- checked: apply it -->\n```sh\n"
                         "git apply docs/experiments/it.patch\n```\n";
  const std::vector<Block> blocks = testsupport::blocksOf(page);
  ASSERT_EQ(blocks.size(), 1U);
  const std::string section = lessons::sectionUpTo(blocks.front());
  EXPECT_NE(section.find("teardown/base.h"), std::string::npos) << section;
  EXPECT_EQ(section.find("teardown/base.cpp"), std::string::npos) << section;
  EXPECT_EQ(section.find("# "), std::string::npos) << section;
}

// A patch changes exactly the files that the list gives it: one more or one fewer fails.
TEST(ExpectChangesExactly, FailsForAFileMoreOrAFileFewer) {
  static const std::string patch =
      "diff --git a/lineage/mama.h b/lineage/mama.h\n--- a/lineage/mama.h\n+++ b/lineage/mama.h\n"
      "diff --git a/lineage/mama.cpp b/lineage/mama.cpp\n--- a/lineage/mama.cpp\n"
      "+++ b/lineage/mama.cpp\n";
  lessons::expectChangesExactly(patch, {"lineage/mama.cpp", "lineage/mama.h"}, "both.patch");
  EXPECT_NONFATAL_FAILURE(lessons::expectChangesExactly(patch, {"lineage/mama.h"}, "more.patch"),
                          "more.patch changes other files");
  EXPECT_NONFATAL_FAILURE(
      lessons::expectChangesExactly(
          patch, {"lineage/mama.cpp", "lineage/mama.h", "lineage/main.cpp"}, "fewer.patch"),
      "fewer.patch changes other files");
}

// A page of the lessons in a scratch folder, for the check of the markers to read.
std::vector<Block> blocksOfFixture(const std::string& text) {
  const std::string folder = testsupport::scratch("markers/docs/lessons");
  std::filesystem::create_directories(folder);
  const std::string page = folder + "/fixture.md";
  std::ofstream(page) << text;
  std::vector<Block> blocks = testsupport::blocksOf(page);
  std::filesystem::remove_all(testsupport::scratch("markers"));
  return blocks;
}

// Each block of the lessons is marked with a kind that a runner checks, and names what it shows;
// the check names the block's page, line and key.
TEST(MarkerFaults, NameEachBlockThatNoRunnerChecks) {
  const std::vector<Block> sound = blocksOfFixture(
      "<!-- checked: command fixture -->\n```sh\necho 1\n```\n"
      "<!-- checked: output fixture -->\n```text\n1\n```\n"
      "<!-- checked: run teardown: fixture; with " +
      lessons::experiments().front().patch + " -->\n```text\n```\n");
  EXPECT_EQ(lessons::markerFaults(sound), std::vector<std::string>{});
  const struct {
    const char* page;
    const char* fault;
  } faults[] = {
      {"```sh\necho 1\n```\n", "fixture.md:1: a block without a marker"},
      {"<!-- checked: claim fixture -->\n```text\n```\n",
       "fixture.md:2: claim fixture: no runner checks the kind claim"},
      {"<!-- checked: output fixture -->\n```text\n```\n",
       "fixture.md:2: output fixture: no command has its name"},
      {"<!-- checked: command fixture -->\n```sh\n```\n<!-- checked: output fixture -->\n"
       "```text\n```\n<!-- checked: output fixture -->\n```text\n```\n",
       "fixture.md:8: output fixture: another block has its key"},
      {"<!-- checked: run fixture -->\n```text\n```\n",
       "fixture.md:2: run fixture: it runs neither teardown nor lineage"},
      {"<!-- checked: apply fixture -->\n```sh\n```\n",
       "fixture.md:2: apply fixture: no experiment has its name"},
      {"<!-- checked: run teardown; with fixture -->\n```text\n```\n",
       "fixture.md:2: run teardown: no experiment fixture"},
      {"<!-- checked: snippet fixture -->\n```cpp\n```\n",
       "fixture.md:2: snippet fixture: no snippet has its name"},
  };
  for (const auto& [page, fault] : faults) {
    const std::vector<std::string> found = lessons::markerFaults(blocksOfFixture(page));
    ASSERT_EQ(found.size(), 1U) << page;
    EXPECT_TRUE(found.front().ends_with(fault)) << found.front();
  }
}

// A test that names a key that no page holds fails, naming the key.
TEST(ShownBlock, FailsForAKeyThatNoPageHolds) {
  EXPECT_EQ(lessons::shownBlock("snippet vtable_model").kind(), "snippet");
  try {
    lessons::shownBlock("output no such block");
    ADD_FAILURE() << "a key that no page holds gave a block";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "no page holds a block marked output no such block");
  }
}

// A block of a fixture page, as a runner reads it.
Block fixtureBlock(const std::string& key, const testsupport::Lines& lines) {
  return {"fixture.md", 2, "text", key, "", lines};
}

// An output is all that its command prints, and an excerpt lines of it in their order; a line
// that starts or ends with "..." shows only the end or the start of its line.
TEST(ExpectBlockShows, HoldsAnOutputWholeAndAnExcerptInOrder) {
  static const std::string kPrinted = "one Child\ntwo Child\nGrandChild\n";
  const struct {
    const char* key;
    testsupport::Lines lines;
    bool shows;
  } cases[] = {
      {"output fixture", {"one Child", "two Child", "GrandChild"}, true},
      {"output fixture", {"one Child", "two Child"}, false},
      {"output fixture", {"one Child", "GrandChild", "two Child"}, false},
      {"output fixture", {"... Child", "two ...", "GrandChild"}, true},
      {"output fixture", {"... Grand", "two Child", "GrandChild"}, false},
      {"excerpt fixture", {"two Child", "GrandChild"}, true},
      {"excerpt fixture", {"one Child", "...", "GrandChild"}, true},
      {"excerpt fixture", {"GrandChild", "one Child"}, false},
      {"excerpt fixture", {"one Child", "GrandChild"}, false},
  };
  // Where the statement that must fail reads the case, since a fatal failure's check takes none.
  static Block current;
  for (const auto& [key, lines, shows] : cases) {
    current = fixtureBlock(key, lines);
    SCOPED_TRACE(key + (": " + testsupport::joined(lines)));
    if (shows) {
      lessons::expectBlockShows(current, "echo", kPrinted);
    } else if (current.kind() == "excerpt") {
      EXPECT_FATAL_FAILURE(lessons::expectBlockShows(current, "echo", kPrinted), "does not hold");
    } else {
      EXPECT_NONFATAL_FAILURE(lessons::expectBlockShows(current, "echo", kPrinted), "fixture.md:2");
    }
  }
  // An output ends its last line as the command did.
  EXPECT_NONFATAL_FAILURE(
      lessons::expectBlockShows(fixtureBlock("output fixture", {"one Child"}), "echo", "one Child"),
      "ends its last line otherwise");
}

// What a command prints reads as its block shows it: addresses masked where the block masks
// them, valgrind's process numbers left out, and machine code without its addresses and nops.
TEST(AsTheBlockShows, MasksAddressesProcessNumbersAndMachineCode) {
  const Block masking = fixtureBlock("output fixture", {"at 0x..."});
  EXPECT_EQ(lessons::asTheBlockShows(masking, "echo", "at 0x7ffd12\nBase (0x0x7f19a0)\n"),
            (testsupport::Lines{"at 0x...", "Base (0x0x...)"}));
  const Block plain = fixtureBlock("output fixture", {"at 0x7ffd12"});
  EXPECT_EQ(lessons::asTheBlockShows(plain, "echo", "at 0x7ffd12\n"),
            testsupport::Lines{"at 0x7ffd12"});
  EXPECT_EQ(lessons::asTheBlockShows(plain, "valgrind ./teardown", "==1234== HEAP SUMMARY:\n"),
            testsupport::Lines{"HEAP SUMMARY:"});
  EXPECT_EQ(lessons::asTheBlockShows(plain, "objdump -d teardown",
                                     "    28a0:\tlea    0x3301(%rip),%rax        # 5ba8 <vt>\n"
                                     "    28a7:\tcall   2650 <f()>\n    28ab:\tnop\n\n"),
            (testsupport::Lines{"lea ...(%rip),%rax # ... <vt>", "call ... <f()>"}));
}

// grep writes "--" between the groups of its output, which the parts of one output show.
TEST(GroupsOf, SplitsGrepsOutputAtEachSeparator) {
  EXPECT_EQ(lessons::groupsOf("a\nb\n--\nc\n"), (std::vector<std::string>{"a\nb\n", "c\n"}));
  EXPECT_EQ(lessons::groupsOf("a\n"), std::vector<std::string>{"a\n"});
}

// A stale block is rewritten in its page, found by its marker, and the page's other lines stay.
TEST(RewriteBlock, WritesTheNewLinesInPlaceOfTheBlocksOwn) {
  const std::string page = testsupport::scratch("rewrite.md");
  // A block whose key starts the key of the block to rewrite comes first, and stays.
  const std::string before = "<!-- checked: output fixture too -->\n```text\nkept\n```\n";
  std::ofstream(page) << before << "<!-- checked: output fixture -->\n```text\nold\n```\nAfter.\n";
  lessons::rewriteBlock({page, 7, "text", "output fixture", "", {"old"}}, {"new", "lines"});
  EXPECT_EQ(testsupport::contentsOf(page),
            before + "<!-- checked: output fixture -->\n```text\nnew\nlines\n```\nAfter.\n");
  std::filesystem::remove(page);
}

// A command's outputs are each compared: every group of grep's, in order, every compiler's, and
// the whole output; a stale last one fails, naming its block.
TEST(ExpectCommandShows, ComparesEachGroupAndEachCompilersOutput) {
  const Block command{"fixture.md", 1, "sh", "command fixture", "", {"g++ -v"}};
  // What each compiler prints, and grep's two groups, as the fixture's tools would.
  const lessons::Printer print = [](const std::string& typed) -> std::string {
    if (typed == "g++ -v\n") return "one\n--\ntwo\n";
    if (typed == "clang++ -v\n") return "clang\n";
    return "unknown\n";
  };
  const auto sorted = [](const std::vector<testsupport::Lines>& lines,
                         const std::vector<std::string>& parts) {
    std::vector<Block> outputs;
    for (std::size_t at = 0; at < parts.size(); ++at) {
      const std::string key = "output fixture" + (parts[at].empty() ? "" : ": " + parts[at]);
      outputs.push_back({"fixture.md", static_cast<int>(10 * at + 10), "text", key, "", lines[at]});
    }
    return lessons::sortedOutputs(outputs);
  };
  lessons::expectCommandShows(command, sorted({{"one"}, {"two"}}, {"first", "second"}), print);
  lessons::expectCommandShows(command,
                              sorted({{"one", "--", "two"}, {"clang"}}, {"g++", "clang++"}), print);
  EXPECT_NONFATAL_FAILURE(lessons::expectCommandShows(
                              command, sorted({{"one"}, {"three"}}, {"first", "second"}), print),
                          "fixture.md:20");
  EXPECT_NONFATAL_FAILURE(
      lessons::expectCommandShows(
          command, sorted({{"one", "--", "two"}, {"gcc"}}, {"g++", "clang++"}), print),
      "fixture.md:20");
  EXPECT_NONFATAL_FAILURE(lessons::expectCommandShows(command, sorted({{"one"}}, {"first"}), print),
                          "number of groups");
}

// What a compiler printed and how it ended, for a fixture of its diagnostics.
testsupport::Outcome said(const std::string& out, int status) {
  testsupport::Outcome outcome;
  outcome.out = out;
  outcome.status = status;
  return outcome;
}

// Diagnostics hold each compiler to its lines, and a compiler that gives an error to a failure.
TEST(ExpectDiagnosticsShow, HoldTheWordsAndTheStatusToEachOther) {
  const Block erring{"fixture.md", 2, "text", "diagnostics fixture", "", {"g++      error: no"}};
  const Block quiet{"fixture.md", 2, "text", "diagnostics fixture", "", {"clang++  warning: w"}};
  lessons::expectDiagnosticsShow(erring, "g++", said("a.cpp:1:2: error: no\n", 1));
  lessons::expectDiagnosticsShow(quiet, "g++", said("", 0));
  EXPECT_NONFATAL_FAILURE(
      lessons::expectDiagnosticsShow(erring, "g++", said("a.cpp:1:2: error: no\n", 0)),
      "gave an error");
  EXPECT_NONFATAL_FAILURE(lessons::expectDiagnosticsShow(quiet, "g++", said("", 1)), "gave none");
  EXPECT_NONFATAL_FAILURE(
      lessons::expectDiagnosticsShow(erring, "g++", said("a.cpp:1:2: error: yes\n", 1)),
      "fixture.md:2");
}

}  // namespace
