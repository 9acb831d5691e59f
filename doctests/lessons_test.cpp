// Keeps the lessons whole: every marked block of every page has its check in the table of checked
// blocks, the lessons keep their shape and their links, each instruction table explains the
// machine code above it line for line, and each number that the prose states is its block's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base.h"
#include "lessons.h"
#include "mama.h"
#include "pages.h"
#include "replay.h"
#include "run.h"
#include "test_tree.h"
#include "tools.h"

namespace {

using lessons::Block;
using lessons::claimIn;
using lessons::Prerequisite;
using lessons::shown;
using testsupport::joined;
using testsupport::Lines;
using testsupport::Outcome;

// A page's path from the top of the tree.
std::string inTree(const std::string& path) {
  return std::filesystem::path(path).lexically_relative(SOURCE_DIR).string();
}

// The lessons, the asides, their index and the pages beside them that the table covers alone.
std::vector<std::string> lessonPages() {
  std::vector<std::string> pages;
  for (const std::string& page : testsupport::pagesOf(SOURCE_DIR "/docs/lessons")) {
    pages.push_back(inTree(page));
  }
  pages.emplace_back("docs/platforms.md");
  return pages;
}

// The numbered lessons, in their order.
std::vector<std::string> numberedLessons() {
  static const std::regex kLesson(R"(docs/lessons/(\d+)-[a-z-]+\.md)");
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

TEST(Markers, NameAKindAndWhatEachBlockShows) {
  std::vector<Block> blocks;
  for (const std::string& page : testsupport::pagesOf(SOURCE_DIR)) {
    for (Block& block : testsupport::blocksOf(page)) blocks.push_back(std::move(block));
  }
  EXPECT_EQ(lessons::markerFaults(blocks), std::vector<std::string>{});
}

// How long a lesson may be, in lines, so that it reads in one sitting.
constexpr int kLongestLesson = 350;

TEST(Lessons, StayShortAndEndInAnExerciseAndTheWayOn) {
  const std::vector<std::string> lessons = numberedLessons();
  ASSERT_GE(lessons.size(), 2U);
  for (std::size_t at = 0; at < lessons.size(); ++at) {
    const std::string& page = lessons[at];
    const Lines lines = testsupport::linesOf(testsupport::contentsOf(lessons::pathOf(page)));
    EXPECT_LE(static_cast<int>(lines.size()), kLongestLesson) << page;
    const auto exercise = std::find(lines.begin(), lines.end(), "## Exercise");
    ASSERT_NE(exercise, lines.end()) << page << " has no exercise";
    const auto details = std::find(exercise, lines.end(), "<details>");
    const auto answerEnd = std::find(details, lines.end(), "</details>");
    ASSERT_NE(answerEnd, lines.end()) << page << " folds no answer under its exercise";
    EXPECT_TRUE(
        std::any_of(details, answerEnd,
                    [](const std::string& line) { return line.starts_with("<!-- checked: "); }))
        << page << " folds no checked block under its exercise";
    EXPECT_EQ(std::find(std::next(exercise), lines.end(), "## Exercise"), lines.end()) << page;
    const std::string rest = joined(Lines(answerEnd, lines.end()));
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
// The fault of the "The rule" section whose heading is the line `heading` of `lines`, or "" when
// its first sentence says whose rule it states.
std::string ruleFaultAt(const Lines& lines, std::size_t heading) {
  std::string paragraph;
  std::size_t next = heading + 1;
  while (next < lines.size() && lines[next].empty()) ++next;
  for (; next < lines.size() && !lines[next].empty(); ++next) paragraph.append(lines[next]) += ' ';
  const std::string first = paragraph.substr(0, paragraph.find(". "));
  const bool says =
      std::any_of(std::begin(kWhoseRule), std::end(kWhoseRule),
                  [&](std::string_view whose) { return first.find(whose) != std::string::npos; });
  return says ? "" : "\"The rule\" does not open with whose rule it states: " + first;
}

// What a reading of a lesson's prose, a line at a time outside its blocks, has found so far.
struct ShapeReading {
  const std::set<std::string>* experiments = nullptr;
  Lines faults;
  bool hasRule = false;
  int openDetails = 0;
  std::string lastProse;      // the last line outside a block that is not blank
  std::string beforeDetails;  // that line where the open <details> began
  bool inExercise = false;
  std::string exercise;  // the exercise's prose, in lower case, its lines joined by blanks

  // Notes the fault of an experiment's run that `line`, a marker, shows unfolded or unasked.
  void readRun(const std::string& line, const std::string& where) {
    static const std::regex kRun(R"(^<!-- checked: run (\S+) -->$)");
    std::smatch run;
    if (!std::regex_match(line, run, kRun) || !experiments->contains(run[1])) return;
    std::string fault = where + "the run of " + run[1].str();
    if (openDetails == 0) {
      faults.push_back(fault += " is not folded");
    } else if (!beforeDetails.ends_with("?")) {
      faults.push_back((fault += " is folded under no question: ") += beforeDetails);
    }
  }

  void read(const Lines& lines, std::size_t at) {
    const std::string& line = lines[at];
    const std::string where = "line " + std::to_string(at + 1) + ": ";
    if (line.starts_with("## ")) inExercise = line == "## Exercise";
    if (inExercise) {
      for (const char c : line + " ") {
        exercise += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
    }
    if (line == "## The rule") {
      hasRule = true;
      if (const std::string fault = ruleFaultAt(lines, at); !fault.empty()) {
        faults.push_back(where + fault);
      }
    }
    if (line == "<details>" && openDetails++ == 0) beforeDetails = lastProse;
    if (line == "</details>") openDetails = std::max(0, openDetails - 1);
    readRun(line, where);
    if (!line.empty()) lastProse = line;
  }
};

Lines shapeFaultsOf(const std::string& text, const std::set<std::string>& experiments) {
  const Lines lines = testsupport::linesOf(text);
  ShapeReading reading;
  reading.experiments = &experiments;
  bool inFence = false;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (lines[at].starts_with("```")) {
      inFence = !inFence;
    } else if (!inFence) {
      reading.read(lines, at);
    }
  }
  if (!reading.hasRule) reading.faults.emplace_back("the lesson has no \"The rule\" section");
  if (reading.exercise.find("answer down") == std::string::npos) {
    reading.faults.emplace_back(
        "the exercise does not ask for the answer to be written down first");
  }
  return reading.faults;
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
  const std::string exercise = "## Exercise\n\nWrite your answer\ndown, then run:\n";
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
      {"an exercise whose answer is asked for in the next section",
       rule + question + folded + "## Exercise\n\nRun:\n\n## Next\n\nWrite your answer down.\n"},
      {"a rule whose owner comes after its first sentence",
       "## The rule\n\nA call dispatches. That is the language's rule.\n\n" + question + folded +
           exercise},
  };
  for (const auto& [fault, page] : faulty) {
    EXPECT_EQ(shapeFaultsOf(page, experiments).size(), 1U) << fault;
  }
}

// The first lesson shows its first experiment's output early, before a new reader stops.
class FirstLesson : public testing::Test {};

TEST_F(FirstLesson, ShowsItsFirstExperimentsOutputWithinItsFirst80Lines) {
  const Block& output = lessons::shownBlock("run teardown: do something not virtual");
  EXPECT_EQ(inTree(output.document), numberedLessons().front());
  EXPECT_LE(output.line + static_cast<int>(output.lines.size()) + 1, 80) << output.where();
}

// Each output of the first lesson comes folded, after a paragraph that asks what it will be.
TEST_F(FirstLesson, AsksBeforeEachOutputAndFoldsIt) {
  for (const char* key :
       {"run teardown", "run teardown: do something not virtual", "output default_argument"}) {
    const Block& output = lessons::shownBlock(key);
    const Lines lines = testsupport::linesOf(testsupport::contentsOf(output.document));
    // The block's opening fence is at its line, counted from 1, and its marker just above.
    const int marker = output.line - 2;
    ASSERT_GE(marker, 5) << output.where();
    EXPECT_EQ(lines[marker - 1], "") << output.where();
    EXPECT_TRUE(lines[marker - 2].starts_with("<summary>") &&
                lines[marker - 2].ends_with("</summary>"))
        << output.where() << ": no <summary> folds the output";
    EXPECT_EQ(lines[marker - 3], "<details>") << output.where();
    EXPECT_EQ(lines[marker - 4], "") << output.where();
    EXPECT_TRUE(lines[marker - 5].ends_with("?"))
        << output.where() << ": the paragraph before the fold asks nothing: " << lines[marker - 5];
    const auto after =
        lines.begin() + output.line + static_cast<std::ptrdiff_t>(output.lines.size());
    EXPECT_NE(std::find(after, lines.end(), "</details>"), lines.end()) << output.where();
  }
}

TEST(Lessons, TheIndexListsEachLessonInOrderAndEachAside) {
  const std::string index = testsupport::contentsOf(SOURCE_DIR "/docs/lessons/README.md");
  const std::vector<std::string> lessonsInOrder = numberedLessons();
  std::size_t from = 0;
  for (const std::string& lesson : lessonsInOrder) {
    const std::string link = "](" + std::filesystem::path(lesson).filename().string() + ")";
    const std::size_t at = index.find(link, from);
    EXPECT_NE(at, std::string::npos) << "the index does not list " << lesson << " in its order";
    if (at != std::string::npos) from = at;
  }
  for (const std::string& page : lessonPages()) {
    if (!page.starts_with("docs/lessons/asides/")) continue;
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
class InstructionTables : public testing::TestWithParam<const char*> {};

TEST_P(InstructionTables, HoldTheLinesOfTheMachineCodeAbove) {
  const Block& code = lessons::shownBlock(GetParam());
  const Lines lines = testsupport::linesOf(testsupport::contentsOf(code.document));
  // The block's last line is its closing fence; a blank line and the table follow.
  auto row = lines.begin() + code.line + static_cast<std::ptrdiff_t>(code.lines.size()) + 1;
  ASSERT_TRUE(row != lines.end() && row->empty()) << code.where();
  ++row;
  ASSERT_TRUE(row != lines.end() && *row == "| instruction | what it does |")
      << code.where() << ": no table of its instructions follows it";
  row += 2;
  static const std::regex kRow(R"(^\| `([^`]+)` \| (.+) \|$)");
  // A register that a row's words name is one that the machine code above uses.
  static const std::regex kRegister(R"(%[a-z0-9]+)");
  const std::string codeText = testsupport::joined(code.lines);
  Lines explained;
  for (; row != lines.end() && row->starts_with("|"); ++row) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(*row, match, kRow)) << *row;
    explained.push_back(match[1]);
    const std::string words = match[2];
    for (auto named = std::sregex_iterator(words.begin(), words.end(), kRegister);
         named != std::sregex_iterator(); ++named) {
      EXPECT_NE(codeText.find(named->str()), std::string::npos)
          << code.where() << ": the row of " << match[1].str() << " names " << named->str()
          << ", which the machine code does not use";
    }
  }
  EXPECT_EQ(explained, code.lines) << code.where();
}

INSTANTIATE_TEST_SUITE_P(MachineCode, InstructionTables,
                         testing::Values("excerpt objdump teardown", "excerpt objdump lineage",
                                         "output objdump Child::Child", "excerpt objdump D0",
                                         "excerpt objdump lineage facet"),
                         [](const testing::TestParamInfo<const char*>& key) {
                           return lessons::testNameOf({lessons::shownBlock(key.param), 0});
                         });

// A number or a line that the prose states about a block, held to the block.
struct Claim {
  const char* name;
  const char* page;
  const char* pattern;  // what the prose says, with a group for each thing it states
  void (*holds)(const std::smatch& said);

  friend void PrintTo(const Claim& claim, std::ostream* os) { *os << claim.name; }
};

class Prose : public testing::TestWithParam<Claim> {};

TEST_P(Prose, StatesWhatItsBlocksShow) {
  const std::smatch said = claimIn(GetParam().page, GetParam().pattern);
  if (!said.empty()) GetParam().holds(said);
}

bool holdsLine(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The number in a line of `lines` that matches `pattern`, its first group.
int numberIn(const Lines& lines, const std::string& pattern) {
  const std::regex number(pattern);
  for (const std::string& line : lines) {
    std::smatch match;
    if (std::regex_search(line, match, number)) return std::stoi(match[1]);
  }
  ADD_FAILURE() << "no line matches " << pattern;
  return -1;
}

// A line of a table of g++'s class dump: the slot's offset, padded to six columns, and its entry.
std::string slotLine(const std::string& offset, const std::string& function) {
  return offset + std::string(6 - std::min<std::size_t>(offset.size(), 5), ' ') + "(int (*)(...))" +
         function;
}

// What the snippet of docs/lessons/snippets/ named `file` holds.
std::string snippetOf(const std::string& file) {
  return testsupport::contentsOf(SOURCE_DIR "/docs/lessons/snippets/" + file);
}

// Whether a class breaks rule C.35 of the C++ Core Guidelines: it is a base, or may be one, and
// its destructor is public and not virtual.
template <class Class>
constexpr bool breaksC35 = !std::is_final_v<Class> && std::is_destructible_v<Class> &&
                           !std::has_virtual_destructor_v<Class>;

// The mangled name that gdb gives the function in teardown's slot at `offset` bytes of the dump.
std::string gdbsMangledNameAt(int offset) {
  const int slot = (offset - 2 * static_cast<int>(sizeof(void*))) / static_cast<int>(sizeof(void*));
  const std::regex named(R"(^\[)" + std::to_string(slot) + R"(\]: 0x\.\.\. <(_Z\w+)>$)");
  for (const std::string& line : shown("excerpt gdb")) {
    std::smatch match;
    if (std::regex_match(line, match, named)) return match[1];
  }
  ADD_FAILURE() << "gdb names no function in its slot " << slot;
  return "";
}

// Where the hidden pointer points in teardown's tables: the offset that the class dump adds to
// a table's address.
int teardownsAddressPoint() { return numberIn(shown("output sizes of teardown"), R"(\+ (\d+)\))"); }

// The lines of a compiler's assembly of the function whose mangled name is `function`, from the
// line that starts with its label up to the line that starts with `end`: ".Lfunc_end" for clang++,
// ".size" for g++. None where the assembly defines no such function.
Lines functionIn(const Lines& assembly, const std::string& function, std::string_view end) {
  const std::string label = function + ":";
  const auto start = std::find_if(assembly.begin(), assembly.end(),
                                  [&](const std::string& line) { return line.starts_with(label); });
  return {start, std::find_if(start, assembly.end(),
                              [&](const std::string& line) { return line.starts_with(end); })};
}

// The assembly that the clang++ at `clang` makes with `command`, a command that the prose names,
// as the pages show machine code: run as a reader types it, or in `folder` where one is given.
Lines assemblyByClang(const std::string& clang, const std::string& command,
                      const std::string& folder = "") {
  const std::string withClang = lessons::replaced(command, {{"clang++ ", clang + " "}});
  const Outcome compiled = folder.empty() ? testsupport::runAsShown(withClang)
                                          : testsupport::runInShell(withClang, folder);
  EXPECT_EQ(compiled.status, 0) << compiled.out;
  return testsupport::asShownMachineCode(compiled.out);
}

// The figure of a line of the cost block.
int costOf(const std::string& way) {
  return numberIn(shown("output call cost"), "^" + way + R"(: (\d+) instructions a call$)");
}

// The source files that a phrase of the prose names, as `mama.cpp`'s object file; none for a
// phrase that names no file.
std::set<std::string> filesNamedIn(const std::string& phrase) {
  static const std::regex kFile(R"(`(\w+\.cpp)`)");
  std::set<std::string> files;
  for (auto match = std::sregex_iterator(phrase.begin(), phrase.end(), kFile);
       match != std::sregex_iterator(); ++match) {
    files.insert((*match)[1]);
  }
  return files;
}

// The part of a block that follows its line `heading`, up to the next line that ends in ':'.
Lines sectionAfter(const Lines& block, const std::string& heading) {
  auto from = std::find(block.begin(), block.end(), heading);
  if (from == block.end()) {
    ADD_FAILURE() << "no line " << heading;
    return {};
  }
  ++from;
  return {from, std::find_if(from, block.end(),
                             [](const std::string& line) { return line.ends_with(":"); })};
}

// The letter that nm gives a symbol in the lines of `listing`, or ' ' where it lists none.
char nmLetterOf(const Lines& listing, const std::string& symbol) {
  static const std::regex kSymbol("^[0-9a-f]* +([A-Za-z]) (.+)$");
  for (const std::string& line : listing) {
    std::smatch match;
    if (std::regex_match(line, match, kSymbol) && match[2] == symbol) return match[1].str()[0];
  }
  return ' ';
}

// Expects the compiler named `compiler`, found on PATH, to be of the major version `major`.
void expectVersion(const std::string& compiler, const std::string& major) {
  const Prerequisite tool = lessons::compilerAsShown(compiler);
  SKIP_WITHOUT(tool);
  const Outcome version = testsupport::run({tool.path, "-dumpversion"}, {.name = "Version"});
  EXPECT_EQ(version.out.substr(0, version.out.find_first_of(".\n")), major) << compiler;
}

// The lines of a function in a block of assembly as the asides show it, from its line
// "NAME: ..." to the next such line.
Lines linesOfFunction(const Lines& assembly, const std::string& name) {
  auto from = std::find(assembly.begin(), assembly.end(), name + ": ...");
  if (from == assembly.end()) {
    ADD_FAILURE() << "no function " << name;
    return {};
  }
  ++from;
  return {from, std::find_if(from, assembly.end(),
                             [](const std::string& line) { return line.ends_with(": ..."); })};
}

// The displacement of the one call or jump through %eax in `code`, 0 where it has none written.
int slotCalledIn(const Lines& code) {
  static const std::regex kThroughTable(R"(^(?:calll|jmpl) \*(\d*)\(%eax\).*)");
  std::vector<int> slots;
  for (const std::string& line : code) {
    std::smatch match;
    if (std::regex_match(line, match, kThroughTable)) {
      slots.push_back(match[1].length() == 0 ? 0 : std::stoi(match[1]));
    }
  }
  EXPECT_EQ(slots.size(), 1U) << joined(code);
  return slots.empty() ? -1 : slots.front();
}

// The size of a pointer on 32-bit Windows: that of a Base, which holds its hidden pointer alone.
int pointerSizeOn32BitWindows() {
  return numberIn(shown("output microsoft record layouts"), R"(\[sizeof=(\d+),)");
}

// How many function slots a table of g++'s class dump has: its entries past the offset to top and
// the type information.
int functionSlotsOf(const Lines& table) {
  static const std::regex kEntry(R"(^(\d+) +\(int \(\*\)\(\.\.\.\)\))");
  return static_cast<int>(std::count_if(table.begin(), table.end(), [](const std::string& line) {
    std::smatch match;
    return std::regex_search(line, match, kEntry) && std::stoul(match[1]) >= 2 * sizeof(void*);
  }));
}

// The number that a word of the prose names, as "one", or -1 for another word.
int numberNamed(const std::string& word) {
  static const std::map<std::string, int> kNumbers{
      {"no", 0}, {"one", 1}, {"two", 2}, {"three", 3}, {"four", 4}};
  const auto found = kNumbers.find(word);
  return found == kNumbers.end() ? -1 : found->second;
}

// What the exercise of lesson 4 prints when it asks `compiler`, with `options` added.
Outcome exerciseOverrideWith(const std::string& compiler, const std::string& options = "") {
  return testsupport::runAsShown(lessons::replaced(joined(shown("command exercise override")),
                                                   {{"clang++ ", compiler + " " + options}}));
}

// A family whose root's show and destructor are pure and have bodies, which its Square reaches by
// name and by its own destructor.
constexpr std::string_view kPureFamily = R"(#include <cstdio>
struct Shape {
  virtual void draw() const = 0;
  virtual ~Shape() = 0;
};
void Shape::draw() const { std::puts("Shape::draw"); }
Shape::~Shape() { std::puts("~Shape"); }
struct Square : Shape {
  void draw() const override { Shape::draw(); }
};
)";

// The body of kPureFamily's pure destructor.
constexpr std::string_view kPureDestructorsBody = "Shape::~Shape() { std::puts(\"~Shape\"); }\n";

// What each of g++ and clang++ that PATH holds makes of `source`, a program: the build's output and
// status, then, where it builds, the program's own.
std::vector<Outcome> builtAndRun(const std::string& source) {
  const std::string file = testsupport::scratch("fixture.cpp");
  const std::string program = testsupport::scratch("fixture");
  std::ofstream(file) << source;
  std::vector<Outcome> outcomes;
  for (const auto& [compiler, package] : {std::pair{"g++", "g++"}, {"clang++", "clang"}}) {
    if (lessons::compilerAsShown(compiler).path.empty()) continue;
    std::string command = compiler;
    command.append(" -std=c++20 -o ").append(program).append(" ").append(file);
    command.append(" && ").append(program);
    outcomes.push_back(testsupport::runAsShown(command));
    std::filesystem::remove(program);
  }
  std::filesystem::remove(file);
  if (outcomes.empty()) ADD_FAILURE() << "neither g++ nor clang++ is on PATH";
  return outcomes;
}

// kPureFamily without its pure destructor's body.
std::string withoutThePureDestructorsBody() {
  std::string source(kPureFamily);
  return source.erase(source.find(kPureDestructorsBody), kPureDestructorsBody.size());
}

const Claim kClaims[] = {
    {"sizes", "docs/lessons/asides/sizes-and-padding.md",
     R"(A `Base` is (\d+) bytes, its hidden pointer alone; a `Derived` is (\d+),)",
     [](const std::smatch& said) {
       const Lines& sizes = shown("output sizes of teardown");
       EXPECT_EQ(std::stoi(said[1]), numberIn(sizes, R"(^   size=(\d+) )"));
       EXPECT_TRUE(holdsLine(sizes, "   size=" + said[2].str() + " align=8"));
       EXPECT_EQ(std::stoi(said[1]), static_cast<int>(sizeof(Base)));
       EXPECT_EQ(std::stoi(said[2]), static_cast<int>(sizeof(Derived)));
     }},
    {"address_point", "docs/lessons/1-what-virtual-changes.md",
     R"(Each hidden pointer holds its table's address plus (\d+):)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]),
                 numberIn(shown("output sizes of teardown"), R"(vptr=.*\+ (\d+)\))"));
     }},
    {"line_gone_without_virtual_doSomething", "docs/lessons/1-what-virtual-changes.md",
     R"(The line `([^`]+)` is gone: the same)",
     [](const std::smatch& said) {
       EXPECT_TRUE(holdsLine(shown("run teardown"), said[1]));
       EXPECT_FALSE(holdsLine(shown("run teardown: do something not virtual"), said[1]));
     }},
    {"cost", "docs/lessons/asides/call-cost.md",
     R"(a call of either class takes (\d+) instructions.*On a `Child` whose class the compiler sees, a call takes (\d+):)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), costOf("child"));
       EXPECT_EQ(std::stoi(said[1]), costOf("grandchild"));
       EXPECT_EQ(std::stoi(said[2]), costOf("known"));
     }},
    {"line_gone_without_virtual_destructor", "docs/lessons/2-deleting-through-a-base.md",
     R"(The line `([^`]+)` is gone, and with it)",
     [](const std::smatch& said) {
       EXPECT_TRUE(holdsLine(shown("run teardown"), said[1]));
       EXPECT_FALSE(holdsLine(shown("run teardown: base destructor not virtual"), said[1]));
     }},
    {"breaks_c35", "docs/lessons/2-deleting-through-a-base.md",
     R"(It covers every base class, and `(\w+)`, below, breaks it)",
     [](const std::smatch& said) {
       const std::map<std::string, bool> breaks{{"Base", breaksC35<Base>},
                                                {"Derived", breaksC35<Derived>},
                                                {"Mama", breaksC35<Mama>},
                                                {"Child", breaksC35<Child>},
                                                {"GrandChild", breaksC35<GrandChild>}};
       ASSERT_TRUE(breaks.contains(said[1])) << said[1];
       EXPECT_TRUE(breaks.at(said[1])) << said[1];
     }},
    {"size_told", "docs/lessons/2-deleting-through-a-base.md",
     R"(g\+\+ 12 tells it (\d+) bytes, the size of a `(\w+)`, and clang\+\+ 14 no size at all)",
     [](const std::smatch& said) {
       EXPECT_EQ(said[2].str(), "Base");
       EXPECT_EQ(std::stoi(said[1]), static_cast<int>(sizeof(Base)));
       const Lines& gpp = shown("output delete without virtual: g++");
       EXPECT_TRUE(holdsLine(gpp, "movl $" + said[1].str() + ", %esi"));
       EXPECT_TRUE(holdsLine(gpp, "call operator delete(void*, unsigned long)@PLT"));
       // Without a size, nothing is loaded into the register of operator delete's second argument.
       const Lines& clang = shown("output delete without virtual: clang++");
       EXPECT_TRUE(holdsLine(clang, "callq operator delete(void*)@PLT"));
       EXPECT_TRUE(std::none_of(clang.begin(), clang.end(), [](const std::string& line) {
         return line.find("%esi") != std::string::npos || line.find("%rsi") != std::string::npos;
       }));
     }},
    {"aside_size_told", "docs/lessons/asides/address-sanitizer.md",
     R"(g\+\+ 12 passes (\d+), the size of a `(\w+)`, in `(%\w+)` to the `operator delete` that takes a size)",
     [](const std::smatch& said) {
       EXPECT_EQ(said[2].str(), "Base");
       EXPECT_EQ(std::stoi(said[1]), static_cast<int>(sizeof(Base)));
       EXPECT_TRUE(holdsLine(shown("output delete without virtual: g++"),
                             "movl $" + said[1].str() + ", " + said[3].str()));
     }},
    {"block_given_back", "docs/lessons/2-deleting-through-a-base.md",
     R"(Only the buffer is lost, (\d+) bytes in (\d+) block\. The object's own block of (\d+) bytes, which `new (\w+)` took, is not in use at exit)",
     [](const std::smatch& said) {
       const Lines& report = shown("excerpt memcheck");
       EXPECT_TRUE(holdsLine(report, "    in use at exit: " + said[1].str() + " bytes in " +
                                         said[2].str() + " blocks"));
       EXPECT_TRUE(holdsLine(report, "   definitely lost: " + said[1].str() + " bytes in " +
                                         said[2].str() + " blocks"));
       EXPECT_EQ(std::stoul(said[1]), Derived::kBufferBytes);
       EXPECT_EQ(said[4].str(), "Derived");
       EXPECT_EQ(std::stoi(said[3]), static_cast<int>(sizeof(Derived)));
     }},
    {"aside_block_given_back", "docs/lessons/asides/address-sanitizer.md",
     R"(memcheck finds the object's block of (\d+) bytes given back whole, and the buffer alone lost)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), static_cast<int>(sizeof(Derived)));
       EXPECT_EQ(numberIn(shown("excerpt memcheck"), R"(in use at exit: (\d+) bytes in 1 blocks)"),
                 static_cast<int>(Derived::kBufferBytes));
     }},
    {"library_free", "docs/lessons/asides/address-sanitizer.md",
     R"(The one that takes a size jumps to the one that takes none, which jumps to the C library's `(\w+)`)",
     [](const std::smatch& said) {
       const Lines& code = shown("output libstdc++ operator delete");
       EXPECT_TRUE(holdsLine(code, "0x... <+4>: jmp 0x... <operator delete(void*)@plt>"));
       EXPECT_TRUE(holdsLine(code, "0x... <+4>: jmp 0x... <" + said[1].str() + "@plt>"));
     }},
    {"destructor_alone", "docs/lessons/2-deleting-through-a-base.md",
     R"(`~(\w+)` runs alone, with g\+\+ 12 and with clang\+\+ 14)",
     [](const std::smatch& said) {
       EXPECT_EQ(shown("output run delete_through_child"),
                 Lines{"~" + said[1].str() + "() called"});
     }},
    {"mended_destructors", "docs/lessons/2-deleting-through-a-base.md",
     R"(goes through the table to `(\w+)`'s destructor, which runs `(\w+)`'s last)",
     [](const std::smatch& said) {
       EXPECT_EQ(shown("output mend delete_through_child"),
                 (Lines{"~" + said[1].str() + "() called", "~" + said[2].str() + "() called"}));
     }},
    {"unique_mama_line", "docs/lessons/2-deleting-through-a-base.md",
     R"(\[snippets/(\w+\.cpp)\]\(snippets/\w+\.cpp\) holds a `Child` in one, as `([^`]+)`, and does not compile)",
     [](const std::smatch& said) {
       EXPECT_EQ(said[1].str(), "unique_mama.cpp");
       EXPECT_NE(snippetOf(said[1]).find(said[2].str()), std::string::npos) << said[2];
     }},
    {"shared_mama_lines", "docs/lessons/2-deleting-through-a-base.md",
     R"(\[snippets/(\w+\.cpp)\]\(snippets/\w+\.cpp\) makes one, as `([^`]+)`, and calls `([^`]+)`)",
     [](const std::smatch& said) {
       EXPECT_EQ(said[1].str(), "shared_mama.cpp");
       const Lines lines = testsupport::linesOf(snippetOf(said[1]));
       EXPECT_TRUE(holdsLine(lines, "  " + said[2].str())) << said[2];
       EXPECT_TRUE(holdsLine(lines, "  " + said[3].str() + ";")) << said[3];
     }},
    {"exercise_answer", "docs/lessons/2-deleting-through-a-base.md",
     R"(It loses nothing: (\d+) bytes are in use at exit\. For 0 the object is a `(\w+)`, and `~(\w+)` is its own destructor)",
     [](const std::smatch& said) {
       EXPECT_TRUE(holdsLine(shown("excerpt exercise memcheck"),
                             "    in use at exit: " + said[1].str() + " bytes in 0 blocks"));
       EXPECT_EQ(said[3].str(), said[2].str());
       // The class whose constructor the run with 0 announces, the one class that it builds.
       const lessons::Experiment& experiment =
           lessons::experimentOf(lessons::shownBlock("command memcheck"));
       SKIP_WITHOUT(lessons::variantOf(experiment));
       const Outcome run = testsupport::run({lessons::variantOf(experiment).path},
                                            {.name = "ExerciseRun", .input = "0\n"});
       EXPECT_EQ(run.status, 0) << run.err;
       static const std::regex kConstructed(R"((^|[\s:])(\w+)\(\) called )");
       Lines built;
       for (std::sregex_iterator at(run.out.begin(), run.out.end(), kConstructed), end; at != end;
            ++at) {
         built.push_back((*at)[2]);
       }
       EXPECT_EQ(built, Lines{said[2].str()}) << run.out;
     }},
    {"gdb_slots", "docs/lessons/3-in-the-machine.md",
     R"(its `\[0\]`, `\[1\]` and `\[2\]` are the dump's (\d+), (\d+) and (\d+))",
     [](const std::smatch& said) {
       const Lines& gdb = shown("excerpt gdb");
       const Lines& table = shown("output tables of teardown: Derived");
       static const char* const kFunctions[] = {"Derived::~Derived", "Derived::~Derived",
                                                "Derived::doSomething"};
       for (int slot = 0; slot < 3; ++slot) {
         EXPECT_TRUE(holdsLine(table, slotLine(said[slot + 1], kFunctions[slot])))
             << said[slot + 1];
         EXPECT_TRUE(std::any_of(gdb.begin(), gdb.end(), [&](const std::string& line) {
           return line.starts_with("[" + std::to_string(slot) + "]: 0x... <" + kFunctions[slot] +
                                   "()>");
         })) << slot;
       }
     }},
    {"gdb_address_point", "docs/lessons/3-in-the-machine.md",
     R"(It points (\d+) bytes into `vtable for Derived`)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]),
                 numberIn(shown("excerpt gdb"), R"(<vtable for Derived\+(\d+)>)"));
     }},
    {"doSomethings_slot", "docs/lessons/3-in-the-machine.md",
     R"(`call \*0x10\(%rax\)` \| calls the address found 0x10 bytes past where the hidden pointer points: the slot at (\d+) of the dump, `(\w+)`'s)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]),
                 0x10 + numberIn(shown("output sizes of teardown"), R"(\+ (\d+)\))"));
       EXPECT_TRUE(holdsLine(shown("output tables of teardown: Base"),
                             slotLine(said[1], "Base::" + said[2].str())));
     }},
    {"destructors_slots", "docs/lessons/3-in-the-machine.md",
     R"(`D0` is the \*deleting destructor\*, in the slot at (\d+):.* `D1`, the \*complete object destructor\*, in the slot at (\d+),)",
     [](const std::smatch& said) {
       // The complete object destructor is at the address point, the deleting one right after.
       const Lines& table = shown("output tables of teardown: Derived");
       EXPECT_EQ(std::stoi(said[2]), teardownsAddressPoint());
       EXPECT_EQ(std::stoi(said[1]), teardownsAddressPoint() + 8);
       EXPECT_TRUE(holdsLine(table, slotLine(said[2], "Derived::~Derived")));
       EXPECT_TRUE(holdsLine(table, slotLine(said[1], "Derived::~Derived")));
       EXPECT_EQ(gdbsMangledNameAt(std::stoi(said[1])), "_ZN7DerivedD0Ev");
     }},
    {"deleting_destructor_call", "docs/lessons/3-in-the-machine.md",
     R"(`call \*0x8\(%rax\)` \| calls the slot 0x8 past the address point, at (\d+): the deleting destructor)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), 0x8 + teardownsAddressPoint());
       EXPECT_TRUE(
           holdsLine(shown("output tables of teardown: Base"), slotLine(said[1], "Base::~Base")));
       EXPECT_EQ(gdbsMangledNameAt(std::stoi(said[1])), "_ZN7DerivedD0Ev");
     }},
    {"shows_slot", "docs/lessons/3-in-the-machine.md",
     R"(`call \*\(%rax\)` \| calls the address right where the hidden pointer points, the first function slot: `(\w+)`'s, the only slot of `lineage`'s tables)",
     [](const std::smatch& said) {
       // Each table holds its offset to top and its type information, then that one slot.
       const std::string first = std::to_string(2 * sizeof(void*));
       const Lines& child = shown("output tables of lineage: Child");
       EXPECT_TRUE(holdsLine(child, "Child::_ZTV5Child: 3 entries"));
       EXPECT_TRUE(holdsLine(child, slotLine(first, "Child::" + said[1].str())));
       const Lines& grandChild = shown("output tables of lineage: GrandChild");
       EXPECT_TRUE(holdsLine(grandChild, "GrandChild::_ZTV10GrandChild: 3 entries"));
       EXPECT_TRUE(holdsLine(grandChild, slotLine(first, "GrandChild::" + said[1].str())));
     }},
    {"grandchilds_address_point", "docs/lessons/3-in-the-machine.md",
     R"(points to the address point of `GrandChild`'s table, (\d+) bytes in, whose one slot holds `GrandChild::show`)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]),
                 numberIn(shown("excerpt exercise gdb"), R"(<vtable for GrandChild\+(\d+)>)"));
       EXPECT_TRUE(holdsLine(shown("output tables of lineage: GrandChild"),
                             slotLine(said[1], "GrandChild::show")));
     }},
    {"shows_entry", "docs/lessons/4-what-each-keyword-buys.md",
     R"(So `mama->show\(\)` calls the entry at (\d+) of whichever table the object points to)",
     [](const std::smatch& said) {
       EXPECT_TRUE(holdsLine(shown("output tables of lineage: Mama"),
                             slotLine(said[1], "__cxa_pure_virtual")));
       EXPECT_TRUE(
           holdsLine(shown("output tables of lineage: Child"), slotLine(said[1], "Child::show")));
       EXPECT_TRUE(holdsLine(shown("output tables of lineage: GrandChild"),
                             slotLine(said[1], "GrandChild::show")));
     }},
    {"childs_address_point", "docs/lessons/3-in-the-machine.md",
     R"(computes the address 0x10, (\d+), bytes into `Child`'s table, its address point)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), 0x10);
       EXPECT_TRUE(
           holdsLine(shown("output tables of lineage: Child"), slotLine(said[1], "Child::show")));
     }},
    {"abort_status", "docs/lessons/5-construction-and-destruction.md",
     R"(the status is (\d+): 128 plus (\d+), the number of SIGABRT)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[2]), SIGABRT);
       EXPECT_EQ(std::stoi(said[1]), 128 + SIGABRT);
       EXPECT_EQ(shown("output pure virtual call").back(), said[1].str());
     }},
    {"deleted_size", "docs/lessons/5-construction-and-destruction.md",
     R"(`mov \$0x10,%esi` \| with 0x10, (\d+): the size of a `Derived`)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), 0x10);
       EXPECT_EQ(std::stoi(said[1]), static_cast<int>(sizeof(Derived)));
     }},
    {"type_while_built", "docs/lessons/5-construction-and-destruction.md",
     R"(`typeid` of the object names (this class) too, and a `dynamic_cast` of it to the class that it will be gives (a null pointer)\.)",
     [](const std::smatch& said) {
       // What typeid and dynamic_cast give in the constructor and the destructor of a Derived's
       // Base part, with each compiler.
       const std::map<std::string, std::string> kNamed{{"this class", "Base"},
                                                       {"a null pointer", "null"}};
       ASSERT_TRUE(kNamed.contains(said[1]) && kNamed.contains(said[2]));
       const std::string seen =
           "typeid " + kNamed.at(said[1]) + ", dynamic_cast " + kNamed.at(said[2]) + "\n";
       for (const Outcome& outcome : builtAndRun(R"(#include <cstdio>
#include <typeinfo>
struct Derived;
struct Base {
  Base() { say(); }
  virtual ~Base() { say(); }
  void say();
};
struct Derived : Base {};
void Base::say() {
  std::printf("typeid %s, dynamic_cast %s\n", typeid(*this) == typeid(Base) ? "Base" : "other",
              dynamic_cast<Derived*>(this) == nullptr ? "null" : "a Derived");
}
int main() { Derived derived; }
)")) {
         EXPECT_EQ(outcome.status, 0) << outcome.err;
         EXPECT_EQ(outcome.out, seen + seen);
       }
     }},
    {"clangs_deleting_destructor", "docs/lessons/5-construction-and-destruction.md",
     R"(clang\+\+ (\d+)'s `D0` calls `(operator delete\([^`]*\))` instead, which takes no size: for a delete of one object the language leaves the choice to the compiler, and clang\+\+ (\d+) calls the `operator delete` that takes a size only when `(-f[a-z-]+)` asks it to)",
     [](const std::smatch& said) {
       EXPECT_TRUE(holdsLine(shown("excerpt objdump D0"),
                             "jmp ... <operator delete(void*, unsigned long)@plt>"));
       const testsupport::Prerequisite clang = lessons::compilerAsShown("clang++");
       SKIP_WITHOUT(clang);
       expectVersion("clang++", said[1]);
       EXPECT_EQ(said[3].str(), said[1].str());
       // The jump that ends Derived's D0, as clang++ makes it of base.cpp without and with the
       // option.
       const auto endOfD0 = [&](const std::string& option) {
         const Outcome compiled = testsupport::runAsShown("'" + clang.path + "' -std=c++20 -O2 " +
                                                          option + " -S -o - teardown/base.cpp");
         EXPECT_EQ(compiled.status, 0) << compiled.out;
         const Lines assembly = testsupport::asShownMachineCode(compiled.out);
         auto line = std::find_if(assembly.begin(), assembly.end(), [](const std::string& each) {
           return each.starts_with("_ZN7DerivedD0Ev:");
         });
         line = std::find_if(line, assembly.end(),
                             [](const std::string& each) { return each.starts_with("jmp "); });
         return line == assembly.end() ? std::string() : *line;
       };
       const std::map<std::string, std::string> kMangled{{"operator delete(void*)", "_ZdlPv"}};
       ASSERT_TRUE(kMangled.contains(said[2])) << said[2];
       EXPECT_EQ(endOfD0(""), "jmp " + kMangled.at(said[2]) + "@PLT # TAILCALL");
       EXPECT_EQ(endOfD0(said[4]), "jmp _ZdlPvm@PLT # TAILCALL");
     }},
    {"key_functions_line", "docs/lessons/6-where-the-table-lives.md",
     R"(`Child::Child\(\)`, on line (\d+) of `mama.cpp`)",
     [](const std::smatch& said) {
       EXPECT_EQ(numberIn(shown("build lineage: child show undefined"),
                          R"(mama\.cpp:(\d+): undefined reference to `vtable for Child')"),
                 std::stoi(said[1]));
       const Lines source =
           testsupport::linesOf(testsupport::contentsOf(SOURCE_DIR "/lineage/mama.cpp"));
       EXPECT_EQ(source.at(std::stoul(said[1]) - 1), "Child::Child() = default;");
     }},
    {"asan_sizes", "docs/lessons/asides/address-sanitizer.md",
     R"(made as a `Derived` of (\d+) bytes, its hidden pointer and the buffer's pointer, and deleted as a `Base` of (\d+))",
     [](const std::smatch& said) {
       const Lines& report = shown("excerpt address sanitizer");
       EXPECT_EQ(std::stoi(said[1]),
                 numberIn(report, R"(size of the allocated type: +(\d+) bytes)"));
       EXPECT_EQ(std::stoi(said[2]),
                 numberIn(report, R"(size of the deallocated type: +(\d+) bytes)"));
       EXPECT_EQ(std::stoi(said[1]), static_cast<int>(sizeof(Derived)));
       EXPECT_EQ(std::stoi(said[2]), static_cast<int>(sizeof(Base)));
     }},
    {"microsoft_sizes", "docs/lessons/asides/microsoft-abi.md",
     R"(a `Base` is (\d+) bytes on 32-bit Windows and (\d+) on 64-bit, and a `Derived` (\d+) and (\d+))",
     [](const std::smatch& said) {
       std::vector<std::string> sizes;
       static const std::regex kSize(R"(\[sizeof=(\d+),)");
       for (const std::string& line : shown("output microsoft record layouts")) {
         std::smatch match;
         if (std::regex_search(line, match, kSize)) sizes.push_back(match[1]);
       }
       EXPECT_EQ(sizes, (std::vector<std::string>{said[1], said[3], said[2], said[4]}));
     }},
    {"facets_slot", "docs/lessons/asides/ctype-facet.md",
     R"(the function in the slot at (\d+), (0x[0-9a-f]+), of the facet's own vtable)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), std::stoi(said[2], nullptr, 16));
       EXPECT_TRUE(holdsLine(shown("excerpt end_line"), "movq " + said[1].str() + "(%rax), %rax"));
       EXPECT_TRUE(holdsLine(shown("excerpt objdump lineage facet"),
                             "mov " + said[2].str() + "(%rax),%rax"));
     }},
    {"build_warning_lines", "docs/lessons/2-deleting-through-a-base.md",
     R"(The build succeeds, and (\d+) of the (\d+) lines that it writes are a warning at the `delete`)",
     [](const std::smatch& said) {
       SKIP_WITHOUT(lessons::learnersTools());
       const lessons::LearnersTree tree("warning");
       ASSERT_EQ(tree.built().status, 0) << tree.built().out;
       const Outcome built = tree.run(joined(
           shown("apply " + lessons::experimentOf(lessons::shownBlock("command memcheck")).patch)));
       EXPECT_EQ(built.status, 0) << built.out;
       const Lines lines = testsupport::linesOf(built.out);
       Lines warning;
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
       const Outcome listed = testsupport::runAsShown(said[1]);
       EXPECT_EQ(listed.out, "");
       EXPECT_EQ(listed.status, 1) << "grep finds no line, and nm reads the file";
     }},
    {"windows_offset", "docs/platforms.md",
     R"(with `f` holding `([^`]+)`, `\{ lineage\.exe; cat; \} < f` leaves `cat` the bytes `([^`]+)`, from offset (\d+))",
     [](const std::smatch& said) {
       const auto bytes = [](std::string text) {
         text = std::regex_replace(text, std::regex(R"(\\r)"), "\r");
         return std::regex_replace(text, std::regex(R"(\\n)"), "\n");
       };
       const std::string input = bytes(said[1]);
       const std::string rest = bytes(said[2]);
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
       const std::string written = *row + *std::next(row);
       EXPECT_NE(written.find("input=$'" + said[1].str() + "'"), std::string::npos) << written;
       EXPECT_NE(written.find("next=$'" + said[2].str() + "'"), std::string::npos) << written;
     }},
    {"weak_tables_of_gpp", "docs/lessons/6-where-the-table-lives.md",
     R"(That the tables are weak is (\S+) (\d+)'s choice, the compiler of the default build)",
     [](const std::smatch& said) {
       EXPECT_EQ(nmLetterOf(shown("output tables in mama.cpp.o"), "vtable for Child"), 'V');
       EXPECT_EQ(nmLetterOf(
                     sectionAfter(shown("output key_function without inline"), said[1].str() + ":"),
                     "vtable for Gadget"),
                 'V');
       expectVersion(said[1], said[2]);
     }},
    {"ordinary_tables_of_clangpp", "docs/lessons/6-where-the-table-lives.md",
     R"(`D` marks data that the file defines as an ordinary symbol: (\S+) (\d+) writes these tables only here)",
     [](const std::smatch& said) {
       EXPECT_TRUE(
           shown("command clang++ tables in mama.o").at(0).starts_with(said[1].str() + " "));
       EXPECT_EQ(nmLetterOf(shown("output clang++ tables in mama.o"), "vtable for Child"), 'D');
       EXPECT_EQ(nmLetterOf(shown("output clang++ tables in mama.o"), "vtable for GrandChild"),
                 'D');
       expectVersion(said[1], said[2]);
     }},
    {"weak_and_ordinary_without_inline", "docs/lessons/6-where-the-table-lives.md",
     R"(its file holds the table: weak from (\S+) (\d+), ordinary from (\S+) (\d+)\.)",
     [](const std::smatch& said) {
       const Lines& listed = shown("output key_function without inline");
       EXPECT_EQ(nmLetterOf(sectionAfter(listed, said[1].str() + ":"), "vtable for Gadget"), 'V');
       EXPECT_EQ(nmLetterOf(sectionAfter(listed, said[3].str() + ":"), "vtable for Gadget"), 'D');
       expectVersion(said[1], said[2]);
       expectVersion(said[3], said[4]);
     }},
    {"gadgets_key_function", "docs/lessons/6-where-the-table-lives.md",
     R"(so `Gadget`'s key function is `Gadget::(\w+)`, and the table goes where `(\w+)` is defined)",
     [](const std::smatch& said) {
       // The snippet with that function defined too makes an object file that defines the table.
       const Prerequisite gpp = lessons::compilerAsShown("g++");
       SKIP_WITHOUT(gpp);
       SKIP_WITHOUT(testsupport::findTool("nm", "binutils"));
       EXPECT_EQ(said[1].str(), said[2].str());
       const std::string object = testsupport::scratch("gadget.o");
       const Outcome listed = testsupport::runAsShown(
           "{ cat docs/lessons/snippets/key_function.cpp; echo 'int Gadget::" + said[1].str() +
           "() { return 2; }'; } | '" + gpp.path + "' -std=c++20 -c -o '" + object +
           "' -x c++ - && nm -C '" + object + "'");
       std::filesystem::remove(object);
       EXPECT_EQ(listed.status, 0) << listed.out << listed.err;
       EXPECT_EQ(nmLetterOf(testsupport::linesOf(listed.out), "vtable for Gadget"), 'V')
           << listed.out;
     }},
    {"key_function_without_inline", "docs/lessons/6-where-the-table-lives.md",
     R"(Now `(\w+)` is the key function, and its file holds the table)",
     [](const std::smatch& said) {
       // The first virtual function that the snippet declares.
       const std::string snippet =
           testsupport::contentsOf(SOURCE_DIR "/docs/lessons/snippets/key_function.cpp");
       std::smatch first;
       ASSERT_TRUE(std::regex_search(snippet, first, std::regex(R"(virtual int (\w+)\()")));
       EXPECT_EQ(said[1].str(), first[1].str());
     }},
    {"mamas_table_unoptimised", "docs/lessons/6-where-the-table-lives.md",
     R"(At `-O0`, the table of `Mama` is in (.+?)\.(?= |$))",
     [](const std::smatch& said) {
       std::set<std::string> holding;
       for (const char* file : {"main.cpp", "mama.cpp"}) {
         const Lines listed = sectionAfter(shown("output exercise unoptimised object files"),
                                           std::string(file) + ":");
         if (nmLetterOf(listed, "vtable for Mama") != ' ') holding.insert(file);
       }
       EXPECT_EQ(filesNamedIn(said[1]), holding) << said[1];
       EXPECT_EQ(said[1].str().find("no "), std::string::npos) << said[1];
     }},
    {"mamas_table_optimised", "docs/lessons/6-where-the-table-lives.md",
     R"(In the optimised build, the table of `Mama` is in (.+?)\.(?= |$))",
     [](const std::smatch& said) {
       // The object files of this build, optimised as the default build is.
       SKIP_WITHOUT(testsupport::findTool("nm", "binutils"));
       SKIP_WITHOUT(lessons::likeDefault());
       std::set<std::string> holding;
       for (const auto& [file, object] : {std::pair{"main.cpp", "lineage.dir/main.cpp.o"},
                                          {"mama.cpp", "lineage_classes.dir/mama.cpp.o"}}) {
         const Outcome listed = testsupport::runAsShown(
             std::string("nm -C build/default/lineage/CMakeFiles/") + object);
         EXPECT_EQ(listed.status, 0) << listed.err;
         if (nmLetterOf(testsupport::linesOf(listed.out), "vtable for Mama") != ' ') {
           holding.insert(file);
         }
       }
       EXPECT_EQ(filesNamedIn(said[1]), holding) << said[1];
       const Lines& program = shown("output exercise tables in lineage");
       EXPECT_EQ(holding.empty(), !holdsLine(program, "... V vtable for Mama"));
       EXPECT_EQ(holding.empty(), said[1].str().starts_with("no ")) << said[1];
     }},
    {"clangs_first_store_dropped", "docs/lessons/6-where-the-table-lives.md",
     R"((\S+) (\d+) drops the first store too: its list of `mama\.cpp`'s tables, near the top of this lesson, has no `vtable for Mama` either)",
     [](const std::smatch& said) {
       const Lines& command = shown("command clang++ tables in mama.o");
       EXPECT_TRUE(command.at(0).starts_with(said[1].str() + " -std=c++20 -O2 ")) << command.at(0);
       EXPECT_EQ(nmLetterOf(shown("output clang++ tables in mama.o"), "vtable for Mama"), ' ');
       expectVersion(said[1], said[2]);
       // Without optimisation, the object file that clang++ makes holds the table.
       const Prerequisite clang = lessons::compilerAsShown(said[1]);
       SKIP_WITHOUT(clang);
       SKIP_WITHOUT(testsupport::findTool("nm", "binutils"));
       const std::string object = testsupport::scratch("mama-O0.o");
       const Outcome listed =
           testsupport::runAsShown("'" + clang.path + "' -std=c++20 -O0 -c -o '" + object +
                                   "' lineage/mama.cpp && nm -C '" + object + "'");
       std::filesystem::remove(object);
       EXPECT_EQ(listed.status, 0) << listed.out << listed.err;
       EXPECT_NE(nmLetterOf(testsupport::linesOf(listed.out), "vtable for Mama"), ' ')
           << listed.out;
     }},
    {"first_store_dropped", "docs/lessons/6-where-the-table-lives.md",
     R"(g\+\+ 12 sees that each constructor stores its own class's table over `Mama`'s at once, and drops the first store)",
     [](const std::smatch&) {
       // The tables that each function of the optimised mama.cpp.o refers to, by its relocations.
       SKIP_WITHOUT(testsupport::findTool("objdump", "binutils"));
       SKIP_WITHOUT(lessons::gppBuild());
       SKIP_WITHOUT(lessons::likeDefault());
       const Outcome listed = testsupport::runAsShown(
           "objdump -d -C -r --no-show-raw-insn "
           "build/default/lineage/CMakeFiles/lineage_classes.dir/mama.cpp.o");
       ASSERT_EQ(listed.status, 0) << listed.err;
       static const std::regex kFunction(R"(^[0-9a-f]+ <(.+)>:$)");
       static const std::regex kTable(R"(R_X86_64_\w+\s+vtable for (\w+)\+)");
       std::map<std::string, std::vector<std::string>> tables;
       std::string function;
       for (const std::string& line : testsupport::linesOf(listed.out)) {
         std::smatch match;
         if (std::regex_match(line, match, kFunction)) {
           function = match[1];
         } else if (std::regex_search(line, match, kTable)) {
           tables[function].push_back(match[1]);
         }
       }
       EXPECT_EQ(tables,
                 (std::map<std::string, std::vector<std::string>>{
                     {"Child::Child()", {"Child"}}, {"GrandChild::GrandChild()", {"GrandChild"}}}))
           << listed.out;
     }},
    {"microsoft_destructor_slots", "docs/lessons/asides/microsoft-abi.md",
     R"(Under the Itanium ABI, `delete` calls `D0`, (\d+) bytes past where the hidden pointer points, and `base->~Base\(\)` calls `D1`, at that very place: two slots, no flag\. Under the Microsoft ABI both call the one slot, at that very place, and only the flag pushed before the call tells them apart: (\d+) for `delete`, (\d+) for `base->~Base\(\)`)",
     [](const std::smatch& said) {
       const Lines& itanium = shown("excerpt itanium destructor calls");
       EXPECT_EQ(slotCalledIn(linesOfFunction(itanium, "__Z7releaseP4Base")), std::stoi(said[1]));
       EXPECT_EQ(slotCalledIn(linesOfFunction(itanium, "__Z7destroyP4Base")), 0);
       EXPECT_EQ(std::stoi(said[1]), pointerSizeOn32BitWindows());
       const Lines& microsoft = shown("excerpt microsoft destructor calls");
       const Lines release = linesOfFunction(microsoft, R"("?release@@YAXPAVBase@@@Z")");
       const Lines destroy = linesOfFunction(microsoft, R"("?destroy@@YAXPAVBase@@@Z")");
       EXPECT_EQ(slotCalledIn(release), 0);
       EXPECT_EQ(slotCalledIn(destroy), 0);
       EXPECT_TRUE(holdsLine(release, "pushl $" + said[2].str())) << joined(release);
       EXPECT_TRUE(holdsLine(destroy, "pushl $" + said[3].str())) << joined(destroy);
     }},
    {"scalar_deleting_flag", "docs/lessons/asides/microsoft-abi.md",
     R"(with (\d+) it destroys the object and gives its storage back, as `D0` does, and with (\d+) it only destroys it, as `D1` does)",
     [](const std::smatch& said) {
       const Lines& microsoft = shown("excerpt microsoft destructor calls");
       EXPECT_TRUE(holdsLine(linesOfFunction(microsoft, R"("?release@@YAXPAVBase@@@Z")"),
                             "pushl $" + said[1].str()));
       EXPECT_TRUE(holdsLine(linesOfFunction(microsoft, R"("?destroy@@YAXPAVBase@@@Z")"),
                             "pushl $" + said[2].str()));
     }},
    {"microsoft_destructor_slot_count", "docs/lessons/asides/microsoft-abi.md",
     R"(The destructor has (\w+) slots? here, not (\w+)\.)",
     [](const std::smatch& said) {
       const std::map<std::string, long> kCounts{{"one", 1}, {"two", 2}, {"three", 3}};
       const Lines& tables = shown("output microsoft tables of teardown");
       const auto table =
           std::find(tables.begin(), tables.end(), "VFTable for 'Base' (3 entries).");
       ASSERT_NE(table, tables.end());
       const auto tableEnd = std::find(table, tables.end(), "");
       EXPECT_EQ(std::count_if(table, tableEnd,
                               [](const std::string& line) {
                                 return line.find("~Base()") != std::string::npos;
                               }),
                 kCounts.at(said[1]));
       // Under the Itanium ABI, a delete and a destruction by a call of ~Base go to two slots.
       const Lines& itanium = shown("excerpt itanium destructor calls");
       const std::set<int> slots{slotCalledIn(linesOfFunction(itanium, "__Z7releaseP4Base")),
                                 slotCalledIn(linesOfFunction(itanium, "__Z7destroyP4Base"))};
       EXPECT_EQ(static_cast<long>(slots.size()), kCounts.at(said[2]));
     }},
    {"microsoft_shows_index", "docs/lessons/asides/microsoft-abi.md",
     R"(so `show` has the index (\d+), as it has the first slot after the address point)",
     [](const std::smatch& said) {
       for (const char* owner : {"Mama", "Child", "GrandChild"}) {
         const std::string entry = "void " + std::string(owner) + "::show()";
         EXPECT_TRUE(holdsLine(shown("output microsoft tables of lineage"),
                               "   " + said[1].str() + " | " + entry))
             << owner;
       }
     }},
    {"microsoft_table_symbols", "docs/lessons/asides/microsoft-abi.md",
     R"(Each table's symbol is at (\d+), one 32-bit pointer into its data, past the entry that points to the RTTI)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), pointerSizeOn32BitWindows());
       const Lines& listed = shown("output microsoft object file of lineage");
       for (const char* table : {"Mama", "Child", "GrandChild"}) {
         std::ostringstream line;
         line << std::setw(8) << std::setfill('0') << std::hex << std::stoi(said[1]) << " R ??_7"
              << table << "@@6B@";
         EXPECT_TRUE(holdsLine(listed, line.str())) << line.str();
         EXPECT_TRUE(holdsLine(listed, "COMDAT ??_7" + std::string(table) + "@@6B@")) << table;
       }
       EXPECT_TRUE(holdsLine(listed, "         U ?show@Child@@UAEXXZ"));
     }},
    {"microsoft_pure_slot", "docs/lessons/asides/microsoft-abi.md",
     R"(`Mama`'s table holds at (\d+) the address of `([^`]+)`, the part of `Mama`'s RTTI that the entry `Mama RTTI` stands for, and at (\d+), `show`'s slot, that of `(\w+)`: Visual C\+\+'s `(\w+)`)",
     [](const std::smatch& said) {
       // The relocations of Mama's table: the line for each address that the linker fills in.
       const auto relocated = [](int offset, const std::string& symbol) {
         std::ostringstream line;
         line << std::setw(8) << std::setfill('0') << std::hex << offset << " dir32 +"
              << std::regex_replace(symbol, std::regex(R"([?])"), R"(\$&)");
         return std::regex(line.str());
       };
       const Lines& listed = shown("output microsoft object file of lineage");
       for (const auto& [offset, symbol] :
            {std::pair{std::stoi(said[1]), said[2].str()}, {std::stoi(said[3]), said[4].str()}}) {
         const std::regex relocation = relocated(offset, symbol);
         EXPECT_TRUE(std::any_of(
             listed.begin(), listed.end(),
             [&relocation](const std::string& line) { return std::regex_match(line, relocation); }))
             << offset << " " << symbol;
       }
       // The entry of the RTTI comes first, and show's slot one pointer after it.
       EXPECT_EQ(std::stoi(said[1]), 0);
       EXPECT_EQ(std::stoi(said[3]), pointerSizeOn32BitWindows());
       const Lines& tables = shown("output microsoft tables of lineage");
       EXPECT_TRUE(holdsLine(tables, "   0 | Mama RTTI"));
       EXPECT_TRUE(holdsLine(tables, "   1 | void Mama::show() [pure]"));
       // The symbol is the C function's name with the underscore of 32-bit Windows.
       EXPECT_EQ(said[4].str(), "_" + said[5].str());
       EXPECT_EQ(claimIn("docs/lessons/5-construction-and-destruction.md",
                         R"(Under the Microsoft ABI it holds `(\w+)`)")[1],
                 said[5].str());
     }},
    {"lineages_slots", "docs/lessons/4-what-each-keyword-buys.md",
     R"(`Mama` has (\w+) slots?, for `show`)",
     [](const std::smatch& said) {
       for (const char* table :
            {"output tables of lineage: Mama", "output tables of lineage: Child",
             "output tables of lineage: GrandChild"}) {
         EXPECT_EQ(numberNamed(said[1]), functionSlotsOf(shown(table))) << table;
       }
     }},
    {"exercise_override_compilers", "docs/lessons/4-what-each-keyword-buys.md",
     R"((\S+) (\d+) says nothing, and (\S+) (\d+) warns:)",
     [](const std::smatch& said) {
       for (const std::string& compiler : {said[1].str(), said[3].str()}) {
         SKIP_WITHOUT(lessons::compilerAsShown(compiler));
       }
       EXPECT_EQ(lessons::majorVersionOf(said[1]), said[2].str());
       EXPECT_EQ(lessons::majorVersionOf(said[3]), said[4].str());
       EXPECT_EQ(exerciseOverrideWith(said[1]).out, "") << said[1];
       EXPECT_EQ(exerciseOverrideWith(said[3]).out, joined(shown("output exercise override")))
           << said[3];
     }},
    {"gpp_hidden_warning", "docs/lessons/4-what-each-keyword-buys.md",
     R"(g\+\+ (\d+)'s `-Wall` lacks `(-W[a-z-]+)`, which the project's build adds; with it, g\+\+ (\d+) warns that `([^`]+)`)",
     [](const std::smatch& said) {
       SKIP_WITHOUT(lessons::compilerAsShown("g++"));
       EXPECT_EQ(lessons::majorVersionOf("g++"), said[1].str());
       EXPECT_EQ(said[3].str(), said[1].str());
       EXPECT_NE(testsupport::contentsOf(SOURCE_DIR "/CMakeLists.txt").find(said[2].str() + " "),
                 std::string::npos);
       EXPECT_EQ(exerciseOverrideWith("g++").out, "");
       const Outcome warned = exerciseOverrideWith("g++", said[2].str() + " ");
       EXPECT_NE(warned.out.find(": warning: " + said[4].str() + " [" + said[2].str() + "]\n"),
                 std::string::npos)
           << warned.out;
     }},
    {"a_base_from_start_to_end", "docs/lessons/5-construction-and-destruction.md",
     R"(For an? `(\w+)`, the call in the constructor and the call from `main` both reach `(\w+)::doSomething`: the object is an? `(\w+)` from start to end)",
     [](const std::smatch& said) {
       const Lines& run = shown("run teardown: base constructor calls do something, exercise");
       // The lines that each class's constructor and doSomething write.
       const std::map<std::string, std::string> built{{"Base", "Base() called "},
                                                      {"Derived", "Derived() called "}};
       const std::map<std::string, std::string> work{{"Base", "doing some BASE work"},
                                                     {"Derived", "doing some MORE work"}};
       for (const auto& [name, line] : built) {
         EXPECT_EQ(holdsLine(run, line), name == said[1] || name == "Base") << line;
         EXPECT_EQ(std::count(run.begin(), run.end(), work.at(name)), name == said[2] ? 2 : 0)
             << work.at(name);
       }
       EXPECT_EQ(said[3].str(), said[1].str());
     }},
    {"base_constructors_slot", "docs/lessons/5-construction-and-destruction.md",
     R"(jumps to the function (\d+) bytes past where it points, `(\w+)`'s slot)",
     [](const std::smatch& said) {
       EXPECT_TRUE(holdsLine(shown("excerpt clang++ Base::Base"),
                             "jmpq *" + said[1].str() + "(%rax) # TAILCALL"));
       const std::string slot = std::to_string(std::stoi(said[1]) + 2 * sizeof(void*));
       EXPECT_TRUE(holdsLine(shown("output tables of teardown: Base"),
                             slotLine(slot, "Base::" + said[2].str())));
     }},
    {"dynamic_cast_gives", "docs/lessons/4-what-each-keyword-buys.md",
     R"(and `dynamic_cast` would give (a null pointer) instead)",
     [](const std::smatch& said) {
       // The snippet writes its first line only when dynamic_cast gives a null pointer.
       EXPECT_EQ(said[1].str(), "a null pointer");
       EXPECT_EQ(shown("excerpt wrong_downcast").front(), "dynamic_cast: null");
     }},
    {"virtual_call_while_built", "docs/lessons/5-construction-and-destruction.md",
     R"(The call made while `(\w+)`'s constructor runs reaches `(\w+)::doSomething`, though the object being built is an? `(\w+)`; the call from `main`, once the object is built, reaches `(\w+)::doSomething`)",
     [](const std::smatch& said) {
       const Lines& run = shown("run teardown: base constructor calls do something");
       const std::map<std::string, std::string> work{{"Base", "doing some BASE work"},
                                                     {"Derived", "doing some MORE work"}};
       // The line written right after each constructor's own line.
       const auto after = [&](const std::string& line) {
         const auto found = std::find(run.begin(), run.end(), line);
         return found == run.end() || std::next(found) == run.end() ? "" : *std::next(found);
       };
       EXPECT_EQ(after(said[1].str() + "() called "), work.at(said[2]));
       EXPECT_EQ(after(said[3].str() + "() called "), work.at(said[4]));
       EXPECT_EQ(said[3].str(), "Derived");
       EXPECT_NE(said[1].str(), said[3].str());
     }},
    {"sizes_in_the_picture", "docs/lessons/1-what-virtual-changes.md",
     R"(a `Base` is (\d+) bytes, its hidden pointer alone, and a `Derived` is (\d+), the hidden pointer and its buffer's pointer)",
     [](const std::smatch& said) {
       const Lines& sizes = shown("output sizes of teardown");
       EXPECT_TRUE(holdsLine(sizes, "   size=" + said[1].str() + " align=8"));
       EXPECT_TRUE(holdsLine(sizes, "   size=" + said[2].str() + " align=8"));
       EXPECT_EQ(std::stoi(said[1]), static_cast<int>(sizeof(Base)));
       EXPECT_EQ(std::stoi(said[2]), static_cast<int>(sizeof(Derived)));
     }},
    {"default_argument", "docs/lessons/1-what-virtual-changes.md",
     R"(Through the `Shape\*`, `(\w+)::draw` runs with `Shape`'s default, (\d+); on the `Square` itself, with its own, (\d+)\.)",
     [](const std::smatch& said) {
       const Lines& printed = shown("output default_argument");
       ASSERT_GE(printed.size(), 2U);
       EXPECT_EQ(printed[0], said[1].str() + "::draw(" + said[2].str() + ")");
       EXPECT_EQ(printed[1], said[1].str() + "::draw(" + said[3].str() + ")");
       // The defaults are those that the snippet gives Shape's draw and Square's.
       const std::string source =
           testsupport::contentsOf(SOURCE_DIR "/docs/lessons/snippets/default_argument.cpp");
       EXPECT_NE(source.find("virtual void draw(int size = " + said[2].str() + ") const"),
                 std::string::npos);
       EXPECT_NE(source.find("void draw(int size = " + said[3].str() + ") const override"),
                 std::string::npos);
     }},
    {"typeid_name", "docs/lessons/1-what-virtual-changes.md",
     R"(`typeid` names the object's class, `(\w+)`;.*? g\+\+ 12 and clang\+\+ 14 both write `(\d+)(\w+)`,)",
     [](const std::smatch& said) {
       EXPECT_EQ(said[3], said[1]);
       EXPECT_EQ(std::stoul(said[2]), said[1].length());
       EXPECT_EQ(shown("output default_argument").back(), said[2].str() + said[3].str());
     }},
    {"offset_to_top", "docs/lessons/1-what-virtual-changes.md",
     R"(in the table of the second the offset to top is negative, as (-\d+) where it sits (\d+) bytes in)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), -std::stoi(said[2]));
       EXPECT_EQ(std::stoul(said[2]), sizeof(void*));
       // g++'s class dump of a class with two bases that each have a virtual function.
       SKIP_WITHOUT(lessons::compilerAsShown("g++"));
       const Outcome dumped = testsupport::runAsShown(
           "printf 'struct A { virtual void a(); };\\nstruct B { virtual void b(); };\\n"
           "struct C : A, B { void a() override; void b() override; };\\n' | "
           "g++ -std=c++20 -fsyntax-only -fdump-lang-class=/dev/stdout -x c++ - | "
           "grep -A 8 -x 'Vtable for C'");
       EXPECT_EQ(dumped.status, 0) << dumped.out;
       const Lines table = testsupport::linesOf(dumped.out);
       EXPECT_TRUE(holdsLine(table, slotLine("0", "0"))) << dumped.out;
       EXPECT_TRUE(holdsLine(table, slotLine(std::to_string(4 * sizeof(void*)), said[1])))
           << dumped.out;
     }},
    {"own_class_table_once_built", "docs/lessons/1-what-virtual-changes.md",
     R"(once an object is built it points to its own class's table, as g\+\+'s class dump says of a `(\w+)`'s hidden pointer: `(vptr=\(\(& (\w+)::_ZTV(\d+)(\w+)\) \+ (\d+)\))`)",
     [](const std::smatch& said) {
       EXPECT_TRUE(holdsLine(shown("output sizes of teardown"), "    " + said[2].str()));
       EXPECT_EQ(said[3], said[1]);
       EXPECT_EQ(said[5], said[1]);
       EXPECT_EQ(std::stoul(said[4]), said[1].length());
       EXPECT_EQ(std::stoi(said[6]), teardownsAddressPoint());
     }},
    {"exercise_table", "docs/lessons/1-what-virtual-changes.md",
     R"(`grandChild` now points to `(\w+)`, so both calls run `(\w+)`)",
     [](const std::smatch& said) {
       const std::string edited = "grandChild{\\&" + said[1].str() + "}";
       EXPECT_NE(joined(shown("command exercise vtable_model")).find(edited), std::string::npos);
       // The line that the function in that table writes, as the model defines both.
       const std::string model = joined(shown("snippet vtable_model"));
       EXPECT_NE(model.find("const Table " + said[1].str() + "{" + said[2].str() + "};"),
                 std::string::npos);
       const std::regex definition("void " + said[2].str() +
                                   R"re(\(Object\* /\*self\*/\) \{ std::puts\("(\w+)"\); \})re");
       std::smatch written;
       ASSERT_TRUE(std::regex_search(model, written, definition)) << said[2];
       EXPECT_EQ(shown("output exercise vtable_model"), Lines(2, written[1].str()));
     }},
    {"padding", "docs/lessons/asides/sizes-and-padding.md",
     R"(On x86-64 a `Counter` is (\d+) bytes, not (\d+): (\d+) bytes of padding follow its `int`\. On 32-bit x86, where a pointer is (\d+) bytes and aligned to (\d+), it is (\d+), with none\.)",
     [](const std::smatch& said) {
       // Each line: the size, the alignment, the hidden pointer's size and the int's.
       static const std::regex kBuild(
           R"(Counter: (\d+) bytes, aligned to (\d+); its hidden pointer (\d+), its int (\d+))");
       std::vector<std::vector<int>> builds;
       for (const std::string& line : shown("output padding")) {
         std::smatch match;
         ASSERT_TRUE(std::regex_match(line, match, kBuild)) << line;
         builds.push_back(
             {std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4])});
       }
       ASSERT_EQ(builds.size(), 2U);
       const std::vector<int>& x86_64 = builds[0];
       const std::vector<int>& x86 = builds[1];
       EXPECT_EQ(std::stoi(said[1]), x86_64[0]);
       EXPECT_EQ(std::stoi(said[2]), x86_64[2] + x86_64[3]);
       EXPECT_EQ(std::stoi(said[3]), x86_64[0] - x86_64[2] - x86_64[3]);
       EXPECT_EQ(std::stoi(said[4]), x86[2]);
       EXPECT_EQ(std::stoi(said[5]), x86[1]);
       EXPECT_EQ(std::stoi(said[6]), x86[0]);
       EXPECT_EQ(x86[0], x86[2] + x86[3]);
     }},
    {"pure_functions_body", "README.md",
     R"(it may still have a body, which runs only when called by name, as `(\w+)::(\w+)\(\)` would call it, and a pure virtual destructor must have one, since each derived class's destructor calls it)",
     [](const std::smatch& said) {
       const std::string header = testsupport::contentsOf(SOURCE_DIR "/lineage/mama.h");
       EXPECT_NE(header.find("class " + said[1].str() + " {"), std::string::npos);
       EXPECT_NE(header.find("virtual void " + said[2].str() + "() = 0;"), std::string::npos);
       for (const Outcome& outcome :
            builtAndRun(std::string(kPureFamily) +
                        "int main() { const Square square; const Shape& shape = square; "
                        "shape.draw(); }\n")) {
         EXPECT_EQ(outcome.status, 0) << outcome.out;
         EXPECT_EQ(outcome.out, "Shape::draw\n~Shape\n");
       }
       for (const Outcome& outcome : builtAndRun(withoutThePureDestructorsBody() +
                                                 "int main() { const Square square; }\n")) {
         EXPECT_NE(outcome.status, 0) << outcome.out;
         EXPECT_NE(outcome.out.find("undefined reference to `Shape::~Shape()'"), std::string::npos)
             << outcome.out;
       }
     }},
    {"abstract_base_part", "README.md",
     R"(no object of it can be made, except as the base part of an object of a derived class)",
     [](const std::smatch& /*said*/) {
       for (const Outcome& outcome :
            builtAndRun(std::string(kPureFamily) + "int main() { const Square square; }\n")) {
         EXPECT_EQ(outcome.status, 0) << outcome.out;
       }
       for (const Outcome& outcome :
            builtAndRun(std::string(kPureFamily) + "int main() { const Shape shape; }\n")) {
         EXPECT_NE(outcome.status, 0) << outcome.out;
         EXPECT_NE(outcome.out.find("abstract"), std::string::npos) << outcome.out;
       }
     }},
    {"gdbs_first_destructor", "docs/lessons/3-in-the-machine.md",
     R"(That is why gdb's `\[0\]`, the slot of `(D\d)`, names `(D\d)`)",
     [](const std::smatch& said) {
       // gdb's [0] is the slot at the address point, past the offset to top and type information,
       // which the Itanium ABI gives the complete object destructor, D1.
       EXPECT_EQ(said[1].str(), "D1");
       EXPECT_NE(said[2].str(), said[1].str());
       EXPECT_EQ(gdbsMangledNameAt(2 * static_cast<int>(sizeof(void*))),
                 "_ZN7Derived" + said[2].str() + "Ev");
     }},
    {"grandchilds_parts", "docs/lessons/3-in-the-machine.md",
     R"(The hidden pointer sits in the `(\w+)` part, inside the `(\w+)` part, where `(\w+)` put it)",
     [](const std::smatch& said) {
       EXPECT_EQ(said[1], said[3]);
       EXPECT_TRUE(shown("excerpt exercise gdb")
                       .at(0)
                       .starts_with("$1 = {<" + said[2].str() + "> = {<" + said[1].str() +
                                    "> = {_vptr." + said[3].str() + " = "));
     }},
    {"grandchilds_size", "docs/lessons/3-in-the-machine.md",
     R"(so the object is its hidden pointer alone: (\d+) bytes)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), static_cast<int>(sizeof(void*)));
       EXPECT_TRUE(holdsLine(shown("excerpt exercise gdb"), "$2 = " + said[1].str()));
     }},
    {"clangs_local_child", "docs/lessons/3-in-the-machine.md",
     R"(out of its sight: `(clang\+\+ [^`]+)` calls `showLocalChild`'s `show` through the table)",
     [](const std::smatch& said) {
       const testsupport::Prerequisite clang = lessons::compilerAsShown("clang++");
       SKIP_WITHOUT(clang);
       const Lines assembly = assemblyByClang(clang.path, said[1]);
       const Lines body = functionIn(assembly, "_Z14showLocalChildv", ".Lfunc_end");
       ASSERT_FALSE(body.empty()) << joined(assembly);
       EXPECT_TRUE(holdsLine(body, "callq *(%rax)")) << joined(body);
       EXPECT_FALSE(holdsLine(body, "callq _ZN5Child4showEv@PLT")) << joined(body);
     }},
    {"clangs_main_with_the_constructors_in_sight", "docs/lessons/3-in-the-machine.md",
     R"(clang\+\+ 14 does not: `(clang\+\+ [^`]+)` still calls `show` once, through the table)",
     [](const std::smatch& said) {
       const testsupport::Prerequisite clang = lessons::compilerAsShown("clang++");
       SKIP_WITHOUT(clang);
       const lessons::Experiment& experiment =
           lessons::experimentOf(lessons::shownBlock("command objdump constructors in the header"));
       SKIP_WITHOUT(lessons::variantOf(experiment));
       const Lines assembly =
           assemblyByClang(clang.path, said[1], lessons::patchedSourcesOf(experiment));
       EXPECT_EQ(std::count(assembly.begin(), assembly.end(), "callq *(%rax)"), 1)
           << joined(assembly);
       EXPECT_EQ(std::count_if(assembly.begin(), assembly.end(),
                               [](const std::string& line) {
                                 return line.find("4showEv") != std::string::npos;
                               }),
                 0)
           << joined(assembly);
     }},
    {"clangs_likely_class", "docs/lessons/asides/guessing-the-class.md",
     R"(clang\+\+ 14 makes no such bet here: `(clang\+\+ [^`]+)` jumps through the table in `showMama` at once, and copies in no `puts`)",
     [](const std::smatch& said) {
       const testsupport::Prerequisite clang = lessons::compilerAsShown("clang++");
       SKIP_WITHOUT(clang);
       const Lines assembly = assemblyByClang(clang.path, said[1]);
       const Lines body = functionIn(assembly, "_Z8showMamaP4Mama", ".Lfunc_end");
       ASSERT_FALSE(body.empty()) << joined(assembly);
       const auto jump = std::find_if(body.begin(), body.end(), [](const std::string& line) {
         return line.starts_with("jmpq *(%rax)");
       });
       EXPECT_NE(jump, body.end()) << joined(body);
       EXPECT_EQ(std::count_if(body.begin(), body.end(),
                               [](const std::string& line) {
                                 return line.find("puts") != std::string::npos;
                               }),
                 0)
           << joined(body);
     }},
    {"virtual_base_destructors", "docs/lessons/3-in-the-machine.md",
     R"(`(D\d)` and `(D\d)` differ only in a class with a virtual base)",
     [](const std::smatch& said) {
       const testsupport::Prerequisite nm = testsupport::findTool("nm", "binutils");
       SKIP_WITHOUT(nm);
       // Derived, whose base is not virtual, and Part, whose base is.
       const std::string withoutVirtualBase =
           testsupport::contentsOf(SOURCE_DIR "/teardown/base.cpp");
       const std::string withVirtualBase =
           "struct Root {\n  virtual ~Root();\n};\nRoot::~Root() = default;\n"
           "struct Part : virtual Root {\n  ~Part() override;\n};\nPart::~Part() = default;\n";
       const std::string headers = SOURCE_DIR "/teardown";
       for (const testsupport::Prerequisite& compiler :
            {lessons::compilerAsShown("g++"), lessons::compilerAsShown("clang++")}) {
         SKIP_WITHOUT(compiler);
         // The address of each of the class's destructors in the object file of `source`.
         const auto addressesIn = [&](const std::string& source, const std::string& mangledClass) {
           const std::string object = testsupport::scratch("destructors.o");
           const Outcome compiled = testsupport::run(
               {compiler.path, "-std=c++20", "-O2", "-c", "-x", "c++", "-I", headers, "-o", object,
                "-"},
               {.name = "Compile", .input = source, .longest = testsupport::kLongestCommand});
           EXPECT_EQ(compiled.status, 0) << compiled.err;
           const Outcome listed = testsupport::run({nm.path, object}, {.name = "Nm"});
           std::filesystem::remove(object);
           std::map<std::string, std::string> addresses;
           const std::regex symbol("([0-9a-f]+) T _ZN" + mangledClass + "(D[012])Ev");
           for (const std::string& line : testsupport::linesOf(listed.out)) {
             std::smatch match;
             if (std::regex_match(line, match, symbol)) addresses[match[2]] = match[1];
           }
           EXPECT_EQ(addresses.size(), 3U) << compiler.path << "\n" << listed.out;
           return addresses;
         };
         auto derived = addressesIn(withoutVirtualBase, "7Derived");
         EXPECT_EQ(derived[said[1]], derived[said[2]]) << compiler.path;
         auto part = addressesIn(withVirtualBase, "4Part");
         EXPECT_NE(part[said[1]], part[said[2]]) << compiler.path;
       }
     }},
    {"line_feed", "docs/lessons/asides/ctype-facet.md",
     R"(and then the line feed, (\d+), goes to the function in the slot)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), static_cast<int>('\n'));
       EXPECT_TRUE(holdsLine(shown("excerpt end_line"), "movl $" + said[1].str() + ", %esi"));
       std::ostringstream hex;
       hex << std::hex << std::stoi(said[1]);
       EXPECT_TRUE(
           holdsLine(shown("excerpt objdump lineage facet"), "mov $0x" + hex.str() + ",%esi"));
     }},
    {"facets_slot_in_the_table", "docs/lessons/asides/ctype-facet.md",
     R"(\| `mov (0x[0-9a-f]+)\(%rax\),%rax` \| reads the slot at (0x[0-9a-f]+) of the facet's table, `(\w+)`'s \|)",
     [](const std::smatch& said) {
       EXPECT_EQ(said[2], said[1]);
       EXPECT_TRUE(holdsLine(shown("excerpt objdump lineage facet"),
                             "mov " + said[1].str() + "(%rax),%rax"));
       EXPECT_TRUE(
           holdsLine(shown("excerpt end_line"),
                     "movq " + std::to_string(std::stoi(said[2], nullptr, 16)) + "(%rax), %rax"));
       EXPECT_TRUE(holdsLine(shown("excerpt end_line"), "leaq std::ctype<char>::" + said[3].str() +
                                                            "(char) const(%rip), %rdx"));
     }},
    {"cache_entries", "docs/lessons/asides/ctype-facet.md",
     R"(fills the cache, all (\d+) entries at once)",
     [](const std::smatch& said) {
       EXPECT_EQ(std::stoi(said[1]), 1 << CHAR_BIT);
       EXPECT_TRUE(holdsLine(shown("output widen_calls"), "calls of do_widen for a range: 1, of " +
                                                              said[1].str() + " characters"));
     }},
    {"widened_once", "docs/lessons/asides/ctype-facet.md",
     R"(Three lines end, and `do_widen` of one character runs once, for the first; the one call for a range, of (\d+) characters)",
     [](const std::smatch& said) {
       EXPECT_TRUE(
           holdsLine(shown("output widen_calls"), "calls of do_widen for one character: 1"));
       EXPECT_TRUE(holdsLine(shown("output widen_calls"), "calls of do_widen for a range: 1, of " +
                                                              said[1].str() + " characters"));
       const std::string snippet =
           testsupport::contentsOf(SOURCE_DIR "/docs/lessons/snippets/widen_calls.cpp");
       EXPECT_NE(snippet.find("line < 3;"), std::string::npos);
     }},
    {"typeid_without_virtual", "docs/lessons/1-what-virtual-changes.md",
     R"(`typeid` names the object's class, `Square`; for a class without one, it names the (\w+)'s\.)",
     [](const std::smatch& said) {
       // The snippet's family without virtual: typeid can name only the class that it is given.
       const std::map<std::string, std::string> named{{"pointer", "5Shape\n"},
                                                      {"object", "6Square\n"}};
       ASSERT_TRUE(named.contains(said[1])) << said[1];
       for (const Outcome& outcome :
            builtAndRun("#include <cstdio>\n#include <typeinfo>\n"
                        "struct Shape { void draw() const {} };\nstruct Square : Shape {};\n"
                        "int main() { const Square square; const Shape* shape = &square; "
                        "std::puts(typeid(*shape).name()); }\n")) {
         EXPECT_EQ(outcome.status, 0) << outcome.out;
         EXPECT_EQ(outcome.out, named.at(said[1]));
       }
     }},
    {"unqualified_call_dispatches", "docs/lessons/1-what-virtual-changes.md",
     R"(a call without the name in a member function, as `doSomething\(\)`, is a call through `this` and (\w+)\.)",
     [](const std::smatch& said) {
       // Base's own member function calls doSomething without the name, on a Derived.
       const std::map<std::string, std::string> ran{{"does", "Derived\n"}, {"cannot", "Base\n"}};
       ASSERT_TRUE(ran.contains(said[1])) << said[1];
       for (const Outcome& outcome :
            builtAndRun("#include <cstdio>\n"
                        "struct Base {\n  virtual ~Base() = default;\n"
                        "  virtual void doSomething() { std::puts(\"Base\"); }\n"
                        "  void work() { doSomething(); }\n};\n"
                        "struct Derived : Base {\n"
                        "  void doSomething() override { std::puts(\"Derived\"); }\n};\n"
                        "int main() { Derived derived; Base& base = derived; base.work(); }\n")) {
         EXPECT_EQ(outcome.status, 0) << outcome.out;
         EXPECT_EQ(outcome.out, ran.at(said[1]));
       }
     }},
    {"rules_limit_while_built", "docs/lessons/1-what-virtual-changes.md",
     R"(while a class's constructor or destructor runs, a virtual call on the object runs (\w+) class's version, not the object's class's)",
     [](const std::smatch& said) {
       // Base's constructor and destructor call doSomething on a Derived, and so does a member
       // function between them.
       EXPECT_EQ(said[1].str(), "that");
       for (const Outcome& outcome :
            builtAndRun("#include <cstdio>\n"
                        "struct Base {\n  Base() { doSomething(); }\n"
                        "  virtual ~Base() { doSomething(); }\n"
                        "  virtual void doSomething() { std::puts(\"Base\"); }\n"
                        "  void work() { doSomething(); }\n};\n"
                        "struct Derived : Base {\n"
                        "  void doSomething() override { std::puts(\"Derived\"); }\n};\n"
                        "int main() { Derived derived; derived.work(); }\n")) {
         EXPECT_EQ(outcome.status, 0) << outcome.out;
         EXPECT_EQ(outcome.out, "Base\nDerived\nBase\n");
       }
     }},
    {"implicit_destructor", "docs/lessons/2-deleting-through-a-base.md",
     R"(`(\w+)` declares no destructor, so the language gives it a (\w+) one, virtual only if a base's is)",
     [](const std::smatch& said) {
       EXPECT_EQ(said[1].str(), "Child");
       const std::string header = testsupport::contentsOf(SOURCE_DIR "/lineage/mama.h");
       EXPECT_EQ(header.find("~" + said[1].str() + "("), std::string::npos) << said[1];
       // Public: a delete from outside the class compiles; not virtual, as Mama's is not.
       EXPECT_EQ(said[2].str() == "public", std::is_destructible_v<Child>) << said[2];
       EXPECT_FALSE(std::has_virtual_destructor_v<Mama>);
       EXPECT_FALSE(std::has_virtual_destructor_v<Child>);
     }},
    {"clangs_calls_of_a_final_show", "docs/lessons/3-in-the-machine.md",
     R"(So g\+\+ 12 calls both directly, even with `-O0`, and so does clang\+\+ (\d+) at `(-O\d)` and `(-O\d)`)",
     [](const std::smatch& said) {
       const testsupport::Prerequisite clang = lessons::compilerAsShown("clang++");
       SKIP_WITHOUT(clang);
       EXPECT_EQ(lessons::majorVersionOf("clang++"), said[1].str());
       // Each function that calls a final show, by its mangled name, and that show's.
       const std::pair<std::string, std::string> kCalls[] = {
           {"_Z14showGrandChildP10GrandChild", "_ZN10GrandChild4showEv"},
           {"_Z8showAuntP4Aunt", "_ZN4Aunt4showEv"}};
       for (const std::string& level : {said[2].str(), said[3].str()}) {
         const Outcome compiled =
             testsupport::runAsShown("'" + clang.path + "' -std=c++20 " + level +
                                     " -S -o - -I lineage docs/lessons/snippets/known_class.cpp");
         ASSERT_EQ(compiled.status, 0) << compiled.err;
         const Lines assembly = testsupport::asShownMachineCode(compiled.out);
         for (const auto& call : kCalls) {
           // Named, as a lambda cannot capture a structured binding in clang++ 14.
           const std::string& caller = call.first;
           const std::string& callee = call.second;
           const Lines body = functionIn(assembly, caller, ".Lfunc_end");
           ASSERT_FALSE(body.empty()) << level << "\n" << compiled.out;
           EXPECT_TRUE(std::any_of(body.begin(), body.end(),
                                   [&](const std::string& line) {
                                     return line.starts_with("callq " + callee + "@PLT") ||
                                            line.starts_with("jmp " + callee + "@PLT");
                                   }))
               << level << " " << caller << "\n"
               << joined(body);
           EXPECT_TRUE(std::none_of(
               body.begin(), body.end(),
               [](const std::string& line) { return line.find(" *") != std::string::npos; }))
               << level << " " << caller << "\n"
               << joined(body);
         }
       }
     }},
    {"protected_destructor_one_level_down", "docs/lessons/4-what-each-keyword-buys.md",
     R"(so a `delete` through a `Mama\*` compiles nowhere but in `Mama`'s own members and friends, not even in `(\w+)`'s)",
     [](const std::smatch& said) {
       // A class derived from the one named, whose member deletes through a Mama* and, for
       // comparison, through a pointer of its own class, which compiles.
       const auto withRelease = [&](std::string_view pointer) {
         return "#include \"mama.h\"\nclass Niece : public " + said[1].str() +
                " {\n public:\n  void show() override {}\n  static void release(" +
                std::string(pointer) + " object) { delete object; }\n};\n";
       };
       const std::string headers = SOURCE_DIR "/lineage";
       int compilers = 0;
       for (const auto& [compiler, package] : {std::pair{"g++", "g++"}, {"clang++", "clang"}}) {
         const testsupport::Prerequisite tool = lessons::compilerAsShown(compiler);
         if (tool.path.empty()) continue;
         ++compilers;
         for (const bool throughMama : {true, false}) {
           const std::string_view pointer = throughMama ? "Mama*" : "Niece*";
           const Outcome compiled = testsupport::run(
               {tool.path, "-std=c++20", "-fsyntax-only", "-I", headers, "-x", "c++", "-"},
               {.name = "Compile",
                .input = withRelease(pointer),
                .longest = testsupport::kLongestCommand});
           if (throughMama) {
             EXPECT_NE(compiled.status, 0) << compiler << ": a delete through a Mama*";
             EXPECT_NE(compiled.err.find("protected"), std::string::npos) << compiled.err;
           } else {
             EXPECT_EQ(compiled.status, 0) << compiler << ": a delete through a Niece*\n"
                                           << compiled.err;
           }
         }
       }
       EXPECT_GT(compilers, 0) << "neither g++ nor clang++ is on PATH";
     }},
    {"no_override_of_a_final_function", "docs/lessons/4-what-each-keyword-buys.md",
     R"(and no class overrides a function declared `(\w+)`)",
     [](const std::smatch& said) {
       // Lesson 3's Aunt, whose show is final, and a class below it that overrides that show; the
       // same without the word compiles.
       const auto family = [](const std::string& mark) {
         return "#include \"mama.h\"\nclass Aunt : public Mama {\n public:\n  void show() " + mark +
                ";\n};\nclass Cousin : public Aunt {\n public:\n  void show() override;\n};\n";
       };
       const std::string headers = SOURCE_DIR "/lineage";
       int compilers = 0;
       for (const auto& [compiler, package] : {std::pair{"g++", "g++"}, {"clang++", "clang"}}) {
         const testsupport::Prerequisite tool = lessons::compilerAsShown(compiler);
         if (tool.path.empty()) continue;
         ++compilers;
         for (const bool markedFinal : {true, false}) {
           const Outcome compiled = testsupport::run(
               {tool.path, "-std=c++20", "-fsyntax-only", "-I", headers, "-x", "c++", "-"},
               {.name = "Compile",
                .input = family(markedFinal ? said[1].str() : "override"),
                .longest = testsupport::kLongestCommand});
           EXPECT_EQ(compiled.status == 0, !markedFinal) << compiler << "\n" << compiled.err;
           if (markedFinal) {
             EXPECT_NE(compiled.err.find("final"), std::string::npos) << compiled.err;
           }
         }
       }
       EXPECT_GT(compilers, 0) << "neither g++ nor clang++ is on PATH";
     }},
    {"one_call_reached_by_two_classes", "docs/lessons/3-in-the-machine.md",
     R"(With g\+\+ (\d+), what keeps `main`'s call through the table is that its one call is reached by objects of (\w+) classes)",
     [](const std::smatch& said) {
       const Prerequisite gpp = lessons::compilerAsShown("g++");
       SKIP_WITHOUT(gpp);
       EXPECT_EQ(lessons::majorVersionOf("g++"), said[1].str());
       EXPECT_EQ(numberNamed(said[2]), 2);
       // With the constructors out of sight, as in mama.cpp: one call that both classes reach, as
       // main's, and a call of its own in each branch.
       const std::string source =
           "#include \"mama.h\"\n"
           "void showEither(bool first) {\n  Mama* mama = nullptr;\n"
           "  if (first) mama = new Child; else mama = new GrandChild;\n  mama->show();\n}\n"
           "void showEach(bool first) {\n  if (first) { Mama* mama = new Child; mama->show(); }\n"
           "  else { Mama* mama = new GrandChild; mama->show(); }\n}\n";
       const std::string headers = SOURCE_DIR "/lineage";
       const Outcome compiled = testsupport::run(
           {gpp.path, "-std=c++20", "-O2", "-S", "-o", "-", "-I", headers, "-x", "c++", "-"},
           {.name = "Compile", .input = source, .longest = testsupport::kLongestCommand});
       ASSERT_EQ(compiled.status, 0) << compiled.err;
       const Lines assembly = testsupport::asShownMachineCode(compiled.out);
       const auto bodyOf = [&](const std::string& function) {
         Lines body = functionIn(assembly, function, ".size");
         EXPECT_FALSE(body.empty()) << function << "\n" << compiled.out;
         return body;
       };
       const auto calls = [](const Lines& body, const std::string& target) {
         return std::count_if(body.begin(), body.end(), [&](const std::string& line) {
           return (line.starts_with("call ") || line.starts_with("jmp ")) &&
                  line.find(target) != std::string::npos;
         });
       };
       const Lines either = bodyOf("_Z10showEitherb");
       EXPECT_EQ(calls(either, " *%"), 1) << joined(either);
       EXPECT_EQ(calls(either, "4showEv"), 0) << joined(either);
       const Lines each = bodyOf("_Z8showEachb");
       EXPECT_EQ(calls(each, " *%"), 0) << joined(each);
       EXPECT_EQ(calls(each, "_ZN5Child4showEv"), 1) << joined(each);
       EXPECT_EQ(calls(each, "_ZN10GrandChild4showEv"), 1) << joined(each);
     }},
};

INSTANTIATE_TEST_SUITE_P(Claims, Prose, testing::ValuesIn(kClaims),
                         [](const testing::TestParamInfo<Claim>& claim) {
                           return std::string(claim.param.name);
                         });

}  // namespace
