// Keeps the lessons whole: every marked block of every page has its check in the table of checked
// blocks, the lessons keep their shape and their links, each instruction table explains the
// machine code above it line for line, and each number that the prose states is its block's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base.h"
#include "checked_blocks.h"
#include "documents.h"
#include "lessons.h"

namespace {

using lessons::Block;
using lessons::claimIn;
using lessons::LessonTest;
using lessons::LessonTestWithParam;
using lessons::shown;
using testsupport::joined;
using testsupport::Lines;
using testsupport::Outcome;

// A page's path from the top of the tree.
std::string inTree(const std::string& path) {
  // The path is compared as text, without touching the file system, so `path` has to start with
  // SOURCE_DIR: SOURCE_DIR "/docs/platforms.md" gives "docs/platforms.md". The table's rows name
  // their pages in this form, and lessons::pathOf leads back from it.
  return std::filesystem::path(path).lexically_relative(SOURCE_DIR).string();
}

// The lessons, the asides, their index and the pages beside them that the table covers alone.
std::vector<std::string> lessonPages() {
  std::vector<std::string> pages;
  for (const std::string& page : testsupport::pagesOf(SOURCE_DIR "/docs/lessons")) {
    pages.push_back(inTree(page));
  }
  // This page lies outside docs/lessons, so the search above does not find it. Listing it here
  // makes AreEveryBlockOfTheLessons ask for a marker on its blocks too.
  pages.emplace_back("docs/platforms.md");
  return pages;
}

// The numbered lessons, in their order.
std::vector<std::string> numberedLessons() {
  // The pattern has to match the whole path, so docs/lessons/README.md and the pages under asides/
  // drop out.
  static const std::regex kLesson(R"(docs/lessons/(\d+)-[a-z-]+\.md)");
  // Keyed by the number and not by the name, so that a lesson 10 would come after lesson 9, where
  // sorting the names as text would put it before lesson 2. The numbers have to be distinct, since
  // a second page with the same number replaces the first.
  std::map<int, std::string> byNumber;
  for (const std::string& page : lessonPages()) {
    std::smatch match;
    if (std::regex_match(page, match, kLesson)) byNumber[std::stoi(match[1])] = page;
  }
  std::vector<std::string> lessons;
  lessons.reserve(byNumber.size());
  for (const auto& [number, page] : byNumber) lessons.push_back(page);
  return lessons;
}

TEST(CheckedBlocks, HoldEveryMarkedBlockOfEveryPage) {
  int marked = 0;
  for (const std::string& page : testsupport::pagesOf(SOURCE_DIR)) {
    for (const Block& block : testsupport::blocksOf(page)) {
      if (block.key.empty()) continue;
      ++marked;
      // Both the key and the page have to agree: a row with the right key but another page does
      // not cover the block.
      EXPECT_TRUE(std::any_of(std::begin(lessons::kCheckedBlocks),
                              std::end(lessons::kCheckedBlocks),
                              [&](const lessons::CheckedBlock& row) {
                                return row.key == block.key && row.page == inTree(page);
                              }))
          << inTree(page) << ":" << block.line << ": no test reads the block marked " << block.key;
    }
  }
  // The loop shows that each marked block has a row, and the equal counts show that nothing is
  // left over on either side. Three marked blocks, two of them with the same key on one page,
  // would both pass above with two rows, but 3 against 2 fails here.
  EXPECT_EQ(marked, static_cast<int>(std::size(lessons::kCheckedBlocks)));
}

// The full name of every test of this program, as the table names its readers.
std::set<std::string> testNames() {
  std::set<std::string> names;
  // The total counts take in tests that a filter or a DISABLED_ prefix keeps from running, so a
  // run of a few tests does not make the table's other readers look missing.
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  for (int suite = 0; suite < unit.total_test_suite_count(); ++suite) {
    const testing::TestSuite& tests = *unit.GetTestSuite(suite);
    for (int test = 0; test < tests.total_test_count(); ++test) {
      // For a test with a parameter both halves carry more than the source shows, as in
      // Claims/Prose.StatesWhatItsBlocksShow/sizes. The table has to spell its readers in that
      // way.
      names.insert(std::string(tests.name()) + "." + tests.GetTestInfo(test)->name());
    }
  }
  return names;
}

TEST(CheckedBlocks, NameBlocksThatThePagesHoldAndTestsThatExist) {
  const std::set<std::string> tests = testNames();
  std::set<std::string_view> keys;
  for (const lessons::CheckedBlock& row : lessons::kCheckedBlocks) {
    // insert reports false when the key is there already, so a second row for a key fails even
    // when it names another page.
    EXPECT_TRUE(keys.insert(row.key).second) << "the table has two rows for " << row.key;
    // The lookup is itself the check: an exception from reading the page or from finding the key
    // fails this row, and the loop goes on to the next one.
    EXPECT_NO_THROW(
        testsupport::MarkedBlocks(lessons::pathOf(row.page)).block(std::string(row.key)))
        << row.page << " has no block marked " << row.key;
    // A row names its readers in one string, parted by blanks. An empty string leaves `read` at 0,
    // which the last check of the loop turns into a failure.
    std::istringstream readers{std::string(row.readers)};
    int read = 0;
    for (std::string reader; readers >> reader; ++read) {
      EXPECT_TRUE(tests.contains(reader))
          << row.key << " is read by " << reader << ", which is no test of the lessons";
    }
    EXPECT_GT(read, 0) << "no test reads " << row.key;
  }
}

TEST(CheckedBlocks, AreEveryBlockOfTheLessons) {
  for (const std::string& page : lessonPages()) {
    for (const Block& block : testsupport::blocksOf(lessons::pathOf(page))) {
      EXPECT_FALSE(block.key.empty())
          << page << ":" << block.line << ": a block of the lessons that carries no marker";
    }
  }
}

// How long a lesson may be, in lines, so that it reads in one sitting.
constexpr int kLongestLesson = 350;

TEST(Lessons, StayShortAndEndInAnExerciseAndTheWayOn) {
  const std::vector<std::string> lessons = numberedLessons();
  // Without this an empty list, as after a change of the pages' naming, would skip the loop and
  // pass.
  ASSERT_GE(lessons.size(), 2U);
  for (std::size_t at = 0; at < lessons.size(); ++at) {
    const std::string& page = lessons[at];
    const Lines lines = testsupport::linesOf(testsupport::contentsOf(lessons::pathOf(page)));
    EXPECT_LE(static_cast<int>(lines.size()), kLongestLesson) << page;
    const auto exercise = std::find(lines.begin(), lines.end(), "## Exercise");
    // Asserted and not merely expected, because the searches below start from this iterator and
    // std::next needs it to point to a line. A failure here ends the test, so the lessons after
    // this one go unchecked until it is mended.
    ASSERT_NE(exercise, lines.end()) << page << " has no exercise";
    // When there is no such line, `details` is the end, the next search finds nothing either, and
    // the one assertion below reports both cases.
    const auto details = std::find(exercise, lines.end(), "<details>");
    const auto answerEnd = std::find(details, lines.end(), "</details>");
    ASSERT_NE(answerEnd, lines.end()) << page << " folds no answer under its exercise";
    EXPECT_TRUE(
        std::any_of(details, answerEnd,
                    [](const std::string& line) { return line.starts_with("<!-- checked: "); }))
        << page << " folds no checked block under its exercise";
    // The search starts one line past the heading found, so that it finds a second exercise and
    // not the same one again.
    EXPECT_EQ(std::find(std::next(exercise), lines.end(), "## Exercise"), lines.end()) << page;
    // Only the text from the end of the folded answer counts, so a link to the next lesson higher
    // up on the page does not satisfy the check.
    const std::string rest = joined(Lines(answerEnd, lines.end()));
    // Lesson 1 has to lead on to "(2-deleting-through-a-base.md)", and the last lesson, which has
    // no successor, back to the index.
    const std::string next =
        at + 1 < lessons.size()
            ? "(" + std::filesystem::path(lessons[at + 1]).filename().string() + ")"
            : "(README.md)";
    EXPECT_NE(rest.find(next), std::string::npos) << page << " does not end with a link " << next;
  }
}

// The words by which a lesson's "The rule" says whose rule it states, as the learner keeps them
// apart: the language's, one ABI's, or one compiler's choice with its version.
constexpr std::string_view kWhoseRule[] = {"the language's rule", "the Itanium C++ ABI's rule",
                                           "the Microsoft ABI's rule", "g++ 12's choice",
                                           "clang++ 14's choice"};

// The faults of a lesson's shape, one line each with its line number: a "The rule" section whose
// first sentence does not say whose rule it states, or none at all; an experiment's run that is not
// folded under a question, so that the learner sees the answer before predicting; and an exercise
// that does not ask for the answer to be written down before its command runs.
Lines shapeFaultsOf(const std::string& text, const std::set<std::string>& experiments) {
  static const std::regex kRun(R"(^<!-- checked: run (\S+) -->$)");
  const Lines lines = testsupport::linesOf(text);
  Lines faults;
  bool inFence = false;
  bool hasRule = false;
  int openDetails = 0;
  std::string lastProse;      // the last line outside a block that is not blank
  std::string beforeDetails;  // that line where the open <details> began
  bool inExercise = false;
  bool asksForTheAnswer = false;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    const std::string& line = lines[at];
    const std::string where = "line " + std::to_string(at + 1) + ": ";
    if (line.starts_with("```")) {
      inFence = !inFence;
      continue;
    }
    if (inFence) continue;
    if (line.starts_with("## ")) inExercise = line == "## Exercise";
    if (inExercise) {
      std::string lower = line;
      std::transform(lower.begin(), lower.end(), lower.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (lower.find("answer down") != std::string::npos) asksForTheAnswer = true;
    }
    if (line == "## The rule") {
      hasRule = true;
      std::string paragraph;
      std::size_t next = at + 1;
      while (next < lines.size() && lines[next].empty()) ++next;
      for (; next < lines.size() && !lines[next].empty(); ++next) paragraph += lines[next] + " ";
      const std::string first = paragraph.substr(0, paragraph.find(". "));
      if (std::none_of(std::begin(kWhoseRule), std::end(kWhoseRule), [&](std::string_view whose) {
            return first.find(whose) != std::string::npos;
          })) {
        faults.push_back(where + "\"The rule\" does not open with whose rule it states: " + first);
      }
    }
    if (line == "<details>") {
      if (openDetails++ == 0) beforeDetails = lastProse;
    } else if (line == "</details>") {
      openDetails = std::max(0, openDetails - 1);
    }
    std::smatch run;
    if (std::regex_match(line, run, kRun) && experiments.contains(run[1])) {
      if (openDetails == 0) {
        faults.push_back(where + "the run of " + run[1].str() + " is not folded");
      } else if (!beforeDetails.ends_with("?")) {
        faults.push_back(where + "the run of " + run[1].str() +
                         " is folded under no question: " + beforeDetails);
      }
    }
    if (!line.empty()) lastProse = line;
  }
  if (!hasRule) faults.emplace_back("the lesson has no \"The rule\" section");
  if (!asksForTheAnswer) {
    faults.emplace_back("the exercise does not ask for the answer to be written down first");
  }
  return faults;
}

// The experiments of the list, by name.
std::set<std::string> experimentNames() {
  std::set<std::string> names;
  for (const lessons::Experiment& experiment : lessons::experiments()) {
    names.insert(experiment.patch);
  }
  return names;
}

TEST(Lessons, SayWhoseRuleTheyStateAndFoldEachOutputUnderAQuestion) {
  const std::set<std::string> experiments = experimentNames();
  for (const std::string& page : numberedLessons()) {
    EXPECT_EQ(shapeFaultsOf(testsupport::contentsOf(lessons::pathOf(page)), experiments), Lines())
        << page;
  }
  // Lessons 3 and 6 show how the ABIs implement lesson 1's rule, and say so.
  for (const std::string& page : numberedLessons()) {
    if (!page.starts_with("docs/lessons/3-") && !page.starts_with("docs/lessons/6-")) continue;
    EXPECT_NE(testsupport::contentsOf(lessons::pathOf(page)).find("lesson 1's rule"),
              std::string::npos)
        << page << " does not say that it shows how the ABIs implement lesson 1's rule";
  }
}

// The check of a lesson's shape finds each of its faults in a small page that has just that one.
TEST(Lessons, ShapeCheckFindsEachFaultInAPageThatHasIt) {
  const std::string rule = "## The rule\n\nThis is the language's rule: a call dispatches.\n\n";
  const std::string question = "Which lines will it print now?\n\n";
  const std::string run = "<!-- checked: run patch -->\n```text\nline\n```\n";
  const std::string exercise = "## Exercise\n\nWrite your answer down, then run:\n";
  const std::string folded =
      "<details>\n<summary>What it prints</summary>\n\n" + run + "</details>\n";
  const std::set<std::string> experiments{"patch"};
  EXPECT_EQ(shapeFaultsOf(rule + question + folded + exercise, experiments), Lines());
  const std::pair<std::string, std::string> faulty[] = {
      {"no rule", question + folded + exercise},
      {"a rule of nobody's",
       "## The rule\n\nA call dispatches.\n\n" + question + folded + exercise},
      {"an unfolded run", rule + question + run + exercise},
      {"a run folded under no question", rule + "It prints this.\n\n" + folded + exercise},
      {"an exercise that asks for no answer", rule + question + folded + "## Exercise\n\nRun:\n"},
      {"a rule whose owner comes after its first sentence",
       "## The rule\n\nA call dispatches. That is the language's rule.\n\n" + question + folded +
           exercise},
  };
  for (const auto& [fault, page] : faulty) {
    EXPECT_EQ(shapeFaultsOf(page, experiments).size(), 1U) << fault;
  }
}

// The first lesson shows its first experiment's output early, before a new reader stops.
class FirstLesson : public LessonTest {};

TEST_F(FirstLesson, ShowsItsFirstExperimentsOutputWithinItsFirst80Lines) {
  // Asking through shownBlock also notes the block as read, which LessonTest requires of each
  // block that the table gives this test.
  const Block& output = lessons::shownBlock("run do-something-not-virtual");
  EXPECT_EQ(inTree(output.document), numberedLessons().front());
  EXPECT_LE(output.line + static_cast<int>(output.lines.size()) + 1, 80) << output.where();
}

TEST(Lessons, TheIndexListsEachLessonInOrderAndEachAside) {
  const std::string index = testsupport::contentsOf(SOURCE_DIR "/docs/lessons/README.md");
  const std::vector<std::string> lessonsInOrder = numberedLessons();
  std::size_t from = 0;
  for (const std::string& lesson : lessonsInOrder) {
    const std::string link = "](" + std::filesystem::path(lesson).filename().string() + ")";
    // Searching on from the last link found is what checks the order: a lesson listed above its
    // predecessor is not found from there.
    const std::size_t at = index.find(link, from);
    EXPECT_NE(at, std::string::npos) << "the index does not list " << lesson << " in its order";
    // After a miss the position stays at the last link found, so one missing lesson does not make
    // the later ones fail with it.
    if (at != std::string::npos) from = at;
  }
  for (const std::string& page : lessonPages()) {
    if (!page.starts_with("docs/lessons/asides/")) continue;
    // The index and the lessons lie in the same folder, so the same relative link serves for the
    // search in both.
    const std::string link = "](asides/" + std::filesystem::path(page).filename().string() + ")";
    EXPECT_NE(index.find(link), std::string::npos) << "the index does not list " << page;
    EXPECT_TRUE(std::any_of(lessonsInOrder.begin(), lessonsInOrder.end(),
                            [&](const std::string& lesson) {
                              return testsupport::contentsOf(lessons::pathOf(lesson)).find(link) !=
                                     std::string::npos;
                            }))
        << "no lesson links to " << page;
  }
}

// A table of instructions and what each does, right after a block of machine code.
class InstructionTables : public LessonTestWithParam<const char*> {};

TEST_P(InstructionTables, HoldTheLinesOfTheMachineCodeAbove) {
  // The test's parameter is not read in this body. It only becomes part of the test's name, and by
  // that name the table decides which block the test gets.
  const std::vector<const Block*> blocks = lessons::blocksOfThisTest();
  ASSERT_EQ(blocks.size(), 1U);
  const Block& code = *blocks.front();
  const Lines lines = testsupport::linesOf(testsupport::contentsOf(code.document));
  // The block's last line is its closing fence; a blank line and the table follow.
  auto row = lines.begin() + code.line + static_cast<std::ptrdiff_t>(code.lines.size()) + 1;
  ASSERT_TRUE(row != lines.end() && row->empty()) << code.where();
  ++row;
  ASSERT_TRUE(row != lines.end() && *row == "| instruction | what it does |")
      << code.where() << ": no table of its instructions follows it";
  // Steps over the heading row and the row of dashes that Markdown wants under it.
  row += 2;
  // The first group is the instruction between its backticks, and the second needs at least one
  // character, so a row without an explanation does not match.
  static const std::regex kRow(R"(^\| `([^`]+)` \| (.+) \|$)");
  Lines explained;
  for (; row != lines.end() && row->starts_with("|"); ++row) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(*row, match, kRow)) << *row;
    explained.push_back(match[1]);
  }
  // Comparing the whole lists holds the table to the code in number, order and spelling, so an
  // instruction left out, added or moved fails.
  EXPECT_EQ(explained, code.lines) << code.where();
}

// Each value doubles as the end of a test's name, so it has to be unique and made of letters,
// digits and underscores. Renaming one means renaming the reader in the table of checked blocks.
INSTANTIATE_TEST_SUITE_P(MachineCode, InstructionTables,
                         testing::Values("teardown_main", "lineage_main", "child_constructor",
                                         "deleting_destructor"),
                         [](const testing::TestParamInfo<const char*>& name) {
                           return std::string(name.param);
                         });

// A number or a line that the prose states about a block, held to the block.
struct Claim {
  const char* name;
  const char* page;
  const char* pattern;  // what the prose says, with a group for each thing it states
  // A plain function pointer, so the lambdas in the table below capture nothing and fetch their
  // blocks themselves through shown. They run inside the test, so what they read is noted for it.
  void (*holds)(const std::smatch& said);

  // Lets googletest print the claim's name when it describes the parameter, instead of the bytes
  // of its pointers.
  friend void PrintTo(const Claim& claim, std::ostream* os) { *os << claim.name; }
};

class Prose : public LessonTestWithParam<Claim> {};

TEST_P(Prose, StatesWhatItsBlocksShow) {
  // The groups of an smatch are iterators into the text that was searched, so that text has to
  // live on for as long as `said` is used.
  const std::smatch said = claimIn(GetParam().page, GetParam().pattern);
  // An empty match means that claimIn has already failed the test. Going on would hand empty
  // groups to std::stoi, which throws on them.
  if (!said.empty()) GetParam().holds(said);
}

bool holdsLine(const Lines& lines, const std::string& line) {
  // The whole line has to be equal, leading blanks included, so the callers build their lines with
  // the exact spacing of the block.
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The number in a line of `lines` that matches `pattern`, its first group.
int numberIn(const Lines& lines, const std::string& pattern) {
  const std::regex number(pattern);
  for (const std::string& line : lines) {
    std::smatch match;
    // The first line that matches decides, and later ones are not looked at, so a pattern has to
    // be narrow enough for the line meant to come first. Its first group must hold digits.
    if (std::regex_search(line, match, number)) return std::stoi(match[1]);
  }
  ADD_FAILURE() << "no line matches " << pattern;
  // The failure is already recorded, so the value only lets the caller go on; no size, offset or
  // line number that a page states with `\d+` equals it.
  return -1;
}

// A line of a table of g++'s class dump: the slot's offset, padded to six columns, and its entry.
std::string slotLine(const std::string& offset, const std::string& function) {
  // "16" gets four blanks and "0" gets five, so the entry starts in the seventh column either way.
  // Capping the length at 5 keeps at least one blank and keeps the unsigned subtraction from
  // wrapping round for a longer offset.
  return offset + std::string(6 - std::min<std::size_t>(offset.size(), 5), ' ') + "(int (*)(...))" +
         function;
}

// Where the hidden pointer points in teardown's tables: the offset that the class dump adds to
// a table's address.
int teardownsAddressPoint() { return numberIn(shown("sizes of teardown"), R"(\+ (\d+)\))"); }

// The figure of a line of the cost block.
int costOf(const std::string& way) {
  // The anchor at the start matters because the pattern is searched for, not matched whole:
  // without it, "child" would also be found inside the line for "grandchild".
  return numberIn(shown("call cost"), "^" + way + R"(: (\d+) instructions a call$)");
}

// The order of a pattern's groups and the indices that its function uses belong together, so a
// group added or moved shifts the rest. The patterns are written with single blanks, since claimIn
// joins the page's wrapped lines. A new row also needs its test's name among the readers of each
// block that it reads.
const Claim kClaims[] = {
    {"class_dump_lines", "docs/lessons/4-what-each-keyword-buys.md",
     R"(for the two headers it is (\d+) lines)",
     [](const std::smatch& said) { EXPECT_EQ(said[1].str(), shown("class dump lines").at(0)); }},
    {"sizes", "docs/lessons/1-what-virtual-changes.md",
     R"(A `Base` is (\d+) bytes, its hidden pointer alone; a `Derived` is (\d+),)",
     [](const std::smatch& said) {
       const Lines& sizes = shown("sizes of teardown");
       // The first class in the dump is taken for Base. The anchor and the three blanks pass over
       // the lines that begin with "base size=".
       EXPECT_EQ(std::stoi(said[1]), numberIn(sizes, R"(^   size=(\d+) )"));
       EXPECT_TRUE(holdsLine(sizes, "   size=" + said[2].str() + " align=8"));
       // The sizes are held to this build's own classes as well, so a member added to base.h fails
       // here even while the page and its block still agree.
       EXPECT_EQ(std::stoi(said[1]), static_cast<int>(sizeof(Base)));
       EXPECT_EQ(std::stoi(said[2]), static_cast<int>(sizeof(Derived)));
     }},
    {"address_point", "docs/lessons/1-what-virtual-changes.md",
     R"(Each hidden pointer holds its table's address plus (\d+):)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), numberIn(shown("sizes of teardown"), R"(vptr=.*\+ (\d+)\))"));
     }},
    {"line_gone_without_virtual_doSomething", "docs/lessons/1-what-virtual-changes.md",
     R"(The line `([^`]+)` is gone: the same)",
     [](const std::smatch& said) {
       // Both halves are needed: the line has to be in the normal run and absent from the
       // experiment's, or it would not be "gone".
       EXPECT_TRUE(holdsLine(shown("run teardown"), said[1]));
       EXPECT_FALSE(holdsLine(shown("run do-something-not-virtual"), said[1]));
     }},
    {"cost", "docs/lessons/1-what-virtual-changes.md",
     R"(a call of either class takes (\d+) instructions.*On a `Child` whose class the compiler sees, a call takes (\d+):)",
     [](const std::smatch& said) {
       // The page gives one figure for both classes, so the same group is held to two lines of the
       // block.
       EXPECT_EQ(std::stoi(said[1]), costOf("child"));
       EXPECT_EQ(std::stoi(said[1]), costOf("grandchild"));
       EXPECT_EQ(std::stoi(said[2]), costOf("known"));
     }},
    {"line_gone_without_virtual_destructor", "docs/lessons/2-deleting-through-a-base.md",
     R"(The line `([^`]+)` is gone, and with it)",
     [](const std::smatch& said) {
       EXPECT_TRUE(holdsLine(shown("run teardown"), said[1]));
       EXPECT_FALSE(holdsLine(shown("run base-destructor-not-virtual"), said[1]));
     }},
    {"bytes_given_back", "docs/lessons/2-deleting-through-a-base.md",
     R"(then gives back the (\d+) bytes of a `Base`)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), static_cast<int>(sizeof(Base)));
       EXPECT_EQ(std::stoi(said[1]), numberIn(shown("address sanitizer"),
                                              R"(size of the deallocated type: +(\d+) bytes)"));
     }},
    {"gdb_slots", "docs/lessons/3-in-the-machine.md",
     R"(its `\[0\]`, `\[1\]` and `\[2\]` are the dump's (\d+), (\d+) and (\d+))",
     [](const std::smatch& said) {
       const Lines& gdb = shown("gdb");
       const Lines& table = shown("vtable Derived");
       // The destructor stands twice because the table has two entries for it, the complete object
       // one and the deleting one, and both the dump and gdb print them under the same name.
       static const char* const kFunctions[] = {"Derived::~Derived", "Derived::~Derived",
                                                "Derived::doSomething"};
       for (int slot = 0; slot < 3; ++slot) {
         // Group 0 is the whole match, so slot 0 belongs to group 1.
         EXPECT_TRUE(holdsLine(table, slotLine(said[slot + 1], kFunctions[slot])))
             << said[slot + 1];
         // The "0x..." is literal text: the block shows it in place of an address. Only the start
         // of the line is compared, so gdb may print more after the name.
         EXPECT_TRUE(std::any_of(gdb.begin(), gdb.end(), [&](const std::string& line) {
           return line.starts_with("[" + std::to_string(slot) + "]: 0x... <" + kFunctions[slot] +
                                   "()>");
         })) << slot;
       }
     }},
    {"gdb_address_point", "docs/lessons/3-in-the-machine.md",
     R"(It points (\d+) bytes into `vtable for Derived`)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), numberIn(shown("gdb"), R"(<vtable for Derived\+(\d+)>)"));
     }},
    {"doSomethings_slot", "docs/lessons/3-in-the-machine.md",
     R"(`call \*0x10\(%rax\)` \| calls the address found 0x10 bytes past where the hidden pointer points: the slot at (\d+) of the dump, `(\w+)`'s)",
     [](const std::smatch& said) {
       // The instruction counts from the address point and the dump from the start of the table,
       // so the two are added: with an address point of 16, 0x10 leads to the slot at 32.
       EXPECT_EQ(std::stoi(said[1]), 0x10 + numberIn(shown("sizes of teardown"), R"(\+ (\d+)\))"));
       EXPECT_TRUE(holdsLine(shown("vtable Base"), slotLine(said[1], "Base::" + said[2].str())));
     }},
    {"destructors_slots", "docs/lessons/3-in-the-machine.md",
     R"(`D0` is the \*deleting destructor\*, in the slot at (\d+):.* `D1`, the \*complete object destructor\*, in the slot at (\d+),)",
     [](const std::smatch& said) {
       // The complete object destructor is at the address point, the deleting one right after.
       const Lines& table = shown("vtable Derived");
       EXPECT_EQ(std::stoi(said[2]), teardownsAddressPoint());
       // A slot is one pointer of 8 bytes, so with an address point of 16 the two destructors are
       // at 16 and 24. The dump gives both the same name, so the two lookups below could not tell
       // them apart if the page swapped them; these sums can.
       EXPECT_EQ(std::stoi(said[1]), teardownsAddressPoint() + 8);
       EXPECT_TRUE(holdsLine(table, slotLine(said[2], "Derived::~Derived")));
       EXPECT_TRUE(holdsLine(table, slotLine(said[1], "Derived::~Derived")));
     }},
    {"deleting_destructor_call", "docs/lessons/3-in-the-machine.md",
     R"(`call \*0x8\(%rax\)` \| calls the slot 0x8 past the address point, at (\d+): the deleting destructor)",
     [](const std::smatch& said) {
       // With an address point of 16 this is 24, the same slot that the claim above gives to the
       // deleting destructor.
       EXPECT_EQ(std::stoi(said[1]), 0x8 + teardownsAddressPoint());
       EXPECT_TRUE(holdsLine(shown("vtable Base"), slotLine(said[1], "Base::~Base")));
     }},
    {"shows_slot", "docs/lessons/3-in-the-machine.md",
     R"(`call \*\(%rax\)` \| calls the address right where the hidden pointer points, the first function slot: `(\w+)`'s, the only slot of `lineage`'s tables)",
     [](const std::smatch& said) {
       // Each table holds its offset to top and its type information, then that one slot.
       const std::string first = std::to_string(2 * sizeof(void*));
       const Lines& child = shown("vtable Child");
       // The count in the heading proves the "only slot" of the prose: three entries less the two
       // in front leave one function.
       EXPECT_TRUE(holdsLine(child, "Child::_ZTV5Child: 3 entries"));
       EXPECT_TRUE(holdsLine(child, slotLine(first, "Child::" + said[1].str())));
       const Lines& grandChild = shown("vtable GrandChild");
       EXPECT_TRUE(holdsLine(grandChild, "GrandChild::_ZTV10GrandChild: 3 entries"));
       EXPECT_TRUE(holdsLine(grandChild, slotLine(first, "GrandChild::" + said[1].str())));
     }},
    {"grandchilds_address_point", "docs/lessons/3-in-the-machine.md",
     R"(points to the address point of `GrandChild`'s table, (\d+) bytes in, whose one slot holds `GrandChild::show`)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]),
                 numberIn(shown("exercise gdb"), R"(<vtable for GrandChild\+(\d+)>)"));
       EXPECT_TRUE(holdsLine(shown("vtable GrandChild"), slotLine(said[1], "GrandChild::show")));
     }},
    {"shows_entry", "docs/lessons/4-what-each-keyword-buys.md",
     R"(So `mama->show\(\)` calls the entry at (\d+) of whichever table the object points to)",
     [](const std::smatch& said) {
       EXPECT_TRUE(holdsLine(shown("vtable Mama"), slotLine(said[1], "__cxa_pure_virtual")));
       EXPECT_TRUE(holdsLine(shown("vtable Child"), slotLine(said[1], "Child::show")));
       EXPECT_TRUE(holdsLine(shown("vtable GrandChild"), slotLine(said[1], "GrandChild::show")));
     }},
    {"childs_address_point", "docs/lessons/3-in-the-machine.md",
     R"(computes the address 0x10, (\d+), bytes into `Child`'s table, its address point)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), 0x10);
       EXPECT_TRUE(holdsLine(shown("vtable Child"), slotLine(said[1], "Child::show")));
     }},
    {"abort_status", "docs/lessons/5-construction-and-destruction.md",
     R"(the status is (\d+): 128 plus (\d+), the number of SIGABRT)",
     [](const std::smatch& said) {
       // The number comes from this system's <csignal>. On Linux it is 6, so the shell reports 128
       // + 6 = 134, and the block's last line has to be that status.
       EXPECT_EQ(std::stoi(said[2]), SIGABRT);
       EXPECT_EQ(std::stoi(said[1]), 128 + SIGABRT);
       EXPECT_EQ(shown("pure virtual call").back(), said[1].str());
     }},
    {"deleted_size", "docs/lessons/5-construction-and-destruction.md",
     R"(`mov \$0x10,%esi` \| with 0x10, (\d+): the size of a `Derived`)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), 0x10);
       EXPECT_EQ(std::stoi(said[1]), static_cast<int>(sizeof(Derived)));
     }},
    {"key_functions_line", "docs/lessons/6-where-the-table-lives.md",
     R"(`Child::Child\(\)`, on line (\d+) of `mama.cpp`)",
     [](const std::smatch& said) {
       // The line number is checked twice, against the linker's message in the block and against
       // the source itself. A line added higher up in mama.cpp therefore means changing both the
       // lesson and its block.
       EXPECT_EQ(numberIn(shown("build child-show-undefined"),
                          R"(mama\.cpp:(\d+): undefined reference to `vtable for Child')"),
                 std::stoi(said[1]));
       const Lines source =
           testsupport::linesOf(testsupport::contentsOf(SOURCE_DIR "/lineage/mama.cpp"));
       // Lines count from 1 and the vector from 0. at() throws for a number past the end of the
       // file, which fails the test instead of reading beyond it.
       EXPECT_EQ(source.at(std::stoul(said[1]) - 1), "Child::Child() = default;");
     }},
    {"asan_sizes", "docs/lessons/asides/address-sanitizer.md",
     R"(made as a `Derived` of (\d+) bytes, its hidden pointer and the buffer's pointer, and given back as a `Base` of (\d+))",
     [](const std::smatch& said) {
       const Lines& report = shown("address sanitizer");
       EXPECT_EQ(std::stoi(said[1]),
                 numberIn(report, R"(size of the allocated type: +(\d+) bytes)"));
       EXPECT_EQ(std::stoi(said[2]),
                 numberIn(report, R"(size of the deallocated type: +(\d+) bytes)"));
       EXPECT_EQ(std::stoi(said[1]), static_cast<int>(sizeof(Derived)));
     }},
    {"microsoft_sizes", "docs/lessons/asides/microsoft-abi.md",
     R"(a `Base` is (\d+) bytes on 32-bit Windows and (\d+) on 64-bit, and a `Derived` (\d+) and (\d+))",
     [](const std::smatch& said) {
       std::vector<std::string> sizes;
       static const std::regex kSize(R"(\[sizeof=(\d+),)");
       for (const std::string& line : shown("microsoft record layouts")) {
         std::smatch match;
         if (std::regex_search(line, match, kSize)) sizes.push_back(match[1]);
       }
       // The page goes class by class and the block target by target: Base and Derived for 32-bit,
       // then both for 64-bit. Hence the order 1, 3, 2, 4. Comparing whole lists also requires
       // exactly four sizes in the block.
       EXPECT_EQ(sizes, (std::vector<std::string>{said[1], said[3], said[2], said[4]}));
     }},
    {"facets_slot", "docs/lessons/asides/ctype-facet.md",
     R"(the function in the slot at (\d+), (0x[0-9a-f]+), of the facet's own vtable)",
     [](const std::smatch& said) {
       // The compiler's assembly writes the offset in decimal and objdump in hexadecimal, so the
       // page states both, and this ties them together, as 56 and 0x38 would be. Base 16 accepts
       // the leading 0x.
       EXPECT_EQ(std::stoi(said[1]), std::stoi(said[2], nullptr, 16));
       EXPECT_TRUE(holdsLine(shown("assembly end_line"), "movq " + said[1].str() + "(%rax), %rax"));
       EXPECT_TRUE(holdsLine(shown("objdump lineage"), "mov " + said[2].str() + "(%rax),%rax"));
     }},
    {"build_warning_lines", "docs/lessons/2-deleting-through-a-base.md",
     R"(The build succeeds, and (\d+) of the (\d+) lines that it writes are a warning at the `delete`)",
     [](const std::smatch& said) {
       SKIP_WITHOUT(lessons::learnersTools());
       const lessons::LearnersTree tree("warning");
       // If the copy did not build before the patch, the lines counted afterwards would say
       // nothing about the patch, so the test stops here.
       ASSERT_EQ(tree.built().status, 0) << tree.built().out;
       const Outcome built = tree.run(joined(shown("apply base-destructor-not-virtual")));
       EXPECT_EQ(built.status, 0) << built.out;
       const Lines lines = testsupport::linesOf(built.out);
       Lines warning;
       // Ninja starts its progress lines with "[", as in "[1/3]". Whatever else was written is
       // counted as the warning, so any other message from the build changes the count and fails
       // the claim.
       std::copy_if(lines.begin(), lines.end(), std::back_inserter(warning),
                    [](const std::string& line) { return !line.starts_with("["); });
       EXPECT_EQ(std::to_string(lines.size()), said[2].str()) << built.out;
       EXPECT_EQ(std::to_string(warning.size()), said[1].str()) << built.out;
       EXPECT_TRUE(std::any_of(warning.begin(), warning.end(), [](const std::string& line) {
         return line.find("/teardown/main.cpp:") != std::string::npos &&
                line.ends_with("[-Wdelete-non-virtual-dtor]");
       })) << built.out;
     }},
    {"main_holds_no_table", "docs/lessons/6-where-the-table-lives.md",
     R"(`(nm -C build/default/lineage/CMakeFiles/lineage\.dir/main\.cpp\.o \| grep 'vtable for')` prints nothing)",
     [](const std::smatch& said) {
       SKIP_WITHOUT(testsupport::findTool("nm", "binutils"));
       SKIP_WITHOUT(lessons::unsanitized());
       // The command run is the very text that the page quotes, taken from the first group, so the
       // page cannot drift from what is tested.
       const Outcome listed = testsupport::runAsShown(said[1]);
       EXPECT_EQ(listed.out, "");
       // grep ends with 1 when it selects no line, with 0 when it finds one and with 2 on an error
       // of its own.
       EXPECT_EQ(listed.status, 1) << "grep finds no line, and nm reads the file";
     }},
    {"windows_offset", "docs/platforms.md",
     R"(with `f` holding `([^`]+)`, `\{ lineage\.exe; cat; \} < f` leaves `cat` the bytes `([^`]+)`, from offset (\d+))",
     [](const std::smatch& said) {
       // The page writes \r and \n as two characters each, while the offset counts bytes, so each
       // pair becomes its one character before anything is measured.
       const auto bytes = [](std::string text) {
         text = std::regex_replace(text, std::regex(R"(\\r)"), "\r");
         return std::regex_replace(text, std::regex(R"(\\n)"), "\n");
       };
       const std::string input = bytes(said[1]);
       const std::string rest = bytes(said[2]);
       // The subtraction below gives an offset only if `rest` is the tail of `input`. For example,
       // "3\r\nabc" has 6 bytes, and with "abc" left over the offset is 3.
       ASSERT_TRUE(input.ends_with(rest));
       EXPECT_EQ(std::stoul(said[3]), input.size() - rest.size());
       // The Windows table that CI runs under Wine has the same row.
       const Lines table =
           testsupport::linesOf(testsupport::contentsOf(SOURCE_DIR "/lineage/windows_test.sh"));
       const auto row = std::find_if(table.begin(), table.end(), [](const std::string& line) {
         return line.starts_with("row FileGivesBackTheRest ");
       });
       ASSERT_NE(row, table.end());
       ASSERT_NE(std::next(row), table.end());
       // The row is spread over two lines of the script, so they are joined before the search, and
       // either line may hold either field.
       const std::string written = *row + *std::next(row);
       // The text is compared as the page writes it, escapes and all, because the shell's $'...'
       // quoting uses the same \r and \n.
       EXPECT_NE(written.find("input=$'" + said[1].str() + "'"), std::string::npos) << written;
       EXPECT_NE(written.find("next=$'" + said[2].str() + "'"), std::string::npos) << written;
     }},
};

INSTANTIATE_TEST_SUITE_P(Claims, Prose, testing::ValuesIn(kClaims),
                         [](const testing::TestParamInfo<Claim>& claim) {
                           // The claim's name ends the test's name, so it has to be unique and
                           // without hyphens or blanks, and the table's readers have to follow
                           // when it changes.
                           return std::string(claim.param.name);
                         });

}  // namespace
