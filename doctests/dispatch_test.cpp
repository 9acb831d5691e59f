// Keeps the lessons' tables, pictures, tool reports and machine code true beyond what the runner of
// the commands compares: the blocks are held to this build's classes, to each other and to the
// programs' machine code, which is checked to call through the tables, and some commands are run
// with the other compiler, in builds that the runner skips, or at a terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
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

namespace {

using lessons::outputOf;
using lessons::shown;
using lessons::shownBlock;
using testsupport::asShown;
using testsupport::asShownMachineCode;
using testsupport::joined;
using testsupport::Lines;
using testsupport::linesOf;
using testsupport::masked;
using testsupport::Outcome;

// What the lessons say of the objects' sizes and of each destructor.
static_assert(sizeof(Base) == sizeof(void*) && sizeof(Mama) == sizeof(void*) &&
                  sizeof(Child) == sizeof(void*) && sizeof(GrandChild) == sizeof(void*),
              "an object with no data of its own holds only its pointer to its class's table");
static_assert(sizeof(Derived) == sizeof(void*) + sizeof(char*));
static_assert(std::is_destructible_v<Base> && std::has_virtual_destructor_v<Base>,
              "Base's destructor is public and virtual");
static_assert(!std::is_destructible_v<Mama> && !std::has_virtual_destructor_v<Mama>,
              "Mama's destructor is protected and not virtual");
static_assert(std::is_destructible_v<Child> && !std::has_virtual_destructor_v<Child> &&
                  !std::is_final_v<Child>,
              "Child is a base whose destructor is public and not virtual");
static_assert(std::is_final_v<GrandChild>);
static_assert(!std::is_copy_constructible_v<Base> && !std::is_copy_assignable_v<Base> &&
                  !std::is_copy_constructible_v<Mama>,
              "no copy slices a Derived into a Base");

// The tools that the lessons run, found as their commands run them.
const testsupport::Prerequisite kGdb = testsupport::findTool("gdb", "gdb");
const testsupport::Prerequisite kNm = testsupport::findTool("nm", "binutils");
const testsupport::Prerequisite kObjdump = testsupport::findTool("objdump", "binutils");
const testsupport::Prerequisite kCxxfilt = testsupport::findTool("c++filt", "binutils");
const testsupport::Prerequisite kGppTool = lessons::compilerAsShown("g++");
const testsupport::Prerequisite kClangTool = lessons::compilerAsShown("clang++");

// The lesson on the machine, whose prose some tests hold to what the tools print.
constexpr std::string_view kMachineLesson = "docs/lessons/3-in-the-machine.md";

// g++ and clang++, each that PATH holds, for what the lessons say that both print alike.
std::vector<std::string> compilersOnPath() {
  std::vector<std::string> compilers;
  for (const testsupport::Prerequisite* compiler : {&kGppTool, &kClangTool}) {
    if (!compiler->path.empty()) compilers.push_back(compiler->path);
  }
  return compilers;
}

// Either compiler, for a test that builds with each of the two that PATH holds.
const testsupport::Prerequisite& eitherCompiler() {
  return kGppTool.path.empty() ? kClangTool : kGppTool;
}

// The table's address point, where an object's hidden pointer points: past the offset to top and
// the type information.
constexpr int kAddressPoint = 2 * sizeof(void*);

// The entries of a table of g++'s class dump, by their offsets in bytes.
std::map<int, std::string> entriesOf(const Lines& table) {
  static const std::regex kEntry(R"((\d+) +\(int \(\*\)\(\.\.\.\)\)(.*))");
  std::map<int, std::string> entries;
  for (const std::string& line : table) {
    std::smatch match;
    if (std::regex_match(line, match, kEntry)) entries[std::stoi(match[1])] = match[2];
  }
  if (entries.empty()) throw std::runtime_error("the table has no entries");
  return entries;
}

// The function slots of a table, by their offsets in bytes.
std::map<int, std::string> functionsOf(const Lines& table) {
  std::map<int, std::string> functions = entriesOf(table);
  std::erase_if(functions, [](const auto& entry) { return entry.first < kAddressPoint; });
  return functions;
}

// The offset of the slot of a table that holds `function`, the first of them for a destructor.
int slotOf(const Lines& table, std::string_view function) {
  for (const auto& [offset, entry] : functionsOf(table)) {
    if (entry == function) return offset;
  }
  throw std::runtime_error("the table has no slot of " + std::string(function));
}

// The functions that gdb lists of a table, by the offsets of their slots in bytes.
std::map<int, std::string> gdbSlotsOf(const Lines& report, const std::regex& slot) {
  std::map<int, std::string> slots;
  for (const std::string& line : report) {
    std::smatch match;
    if (std::regex_match(line, match, slot)) {
      slots[kAddressPoint + std::stoi(match[1]) * static_cast<int>(sizeof(void*))] = match[2];
    }
  }
  return slots;
}

class Model : public testing::Test {};

// The plain C++ model of a call through the table, built and run as lesson 1 shows it.
TEST_F(Model, CallsEachObjectsOwnShowThroughItsTable) {
  SKIP_WITHOUT(lessons::lessonsCompiler());
  const std::string program = testsupport::scratch("vtable_model");
  lessons::expectShows(
      "output vtable_model",
      outputOf(shownBlock("command vtable_model"), {{"g++ ", COMPILER " "},
                                                    {"-o /tmp/vtable_model", "-o " + program},
                                                    {"&& /tmp/vtable_model", "&& " + program}}));
  std::filesystem::remove(program);
}

TEST_F(Model, RunsChildsShowForAnObjectThatPointsToChildsTable) {
  SKIP_WITHOUT(lessons::lessonsCompiler());
  const std::string source = testsupport::scratch("exercise.cpp");
  const std::string program = testsupport::scratch("exercise");
  lessons::expectShows(
      "output exercise vtable_model",
      outputOf(shownBlock("command exercise vtable_model"),
               {{">/tmp/exercise.cpp", ">" + source},
                {"g++ ", COMPILER " "},
                {"-o /tmp/exercise /tmp/exercise.cpp", "-o " + program + " " + source},
                {"&& /tmp/exercise", "&& " + program}}));
  std::filesystem::remove(source);
  std::filesystem::remove(program);
}

class Rule : public testing::Test {};

TEST_F(Rule, TakesTheDefaultArgumentFromThePointersClassAndTheFunctionFromTheObjects) {
  SKIP_WITHOUT(eitherCompiler());
  const std::string program = testsupport::scratch("default_argument");
  for (const std::string& compiler : compilersOnPath()) {
    SCOPED_TRACE(compiler);
    lessons::expectShows("output default_argument",
                         outputOf(shownBlock("command default_argument"),
                                  {{"g++ ", compiler + " "},
                                   {"-o /tmp/default_argument", "-o " + program},
                                   {"&& /tmp/default_argument", "&& " + program}}));
  }
  std::filesystem::remove(program);
}

class Sizes : public testing::Test {};

TEST_F(Sizes, OfAClassWithAVirtualFunctionAndAnIntArePaddedToItsAlignment) {
  SKIP_WITHOUT(eitherCompiler());
  const std::string program = testsupport::scratch("padding");
  for (const std::string& compiler : compilersOnPath()) {
    SKIP_WITHOUT(lessons::buildsWith(compiler, "-m32", "g++-multilib"));
    SCOPED_TRACE(compiler);
    lessons::expectShows("output padding", outputOf(shownBlock("command padding"),
                                                    {{"g++ ", compiler + " "},
                                                     {"-o /tmp/padding", "-o " + program},
                                                     {"&& /tmp/padding", "&& " + program}}));
  }
  std::filesystem::remove(program);
}

class ClassDump : public testing::Test {};

// The sizes that the class dump shows are those of this build's classes, and the hidden pointer
// points where the tables' first function slot is.
TEST_F(ClassDump, ShowsTheSizesAndWhereTheHiddenPointerPoints) {
  const Lines& sizes = shown("output sizes of teardown");
  EXPECT_NE(
      std::find(sizes.begin(), sizes.end(), "   size=" + std::to_string(sizeof(Base)) + " align=8"),
      sizes.end());
  EXPECT_NE(std::find(sizes.begin(), sizes.end(),
                      "   size=" + std::to_string(sizeof(Derived)) + " align=8"),
            sizes.end());
  for (const char* table : {"Base::_ZTV4Base", "Derived::_ZTV7Derived"}) {
    EXPECT_NE(std::find(sizes.begin(), sizes.end(),
                        "    vptr=((& " + std::string(table) + ") + " +
                            std::to_string(kAddressPoint) + ")"),
              sizes.end())
        << table;
  }
  EXPECT_EQ(functionsOf(shown("output tables of teardown: Base")).begin()->first, kAddressPoint);
}

// In every build, and so also where the class dump cannot be checked, the tables of the lessons
// agree with each other and with the table that gdb shows.
TEST_F(ClassDump, ShowsTheSameSlotsInBasesAndDerivedsTablesAndInGdb) {
  static const std::regex kGdbSlot(R"(\[(\d+)\]: 0x\.\.\. <(\w+::~?\w+)\(\)>)");
  const std::map<int, std::string> derived =
      functionsOf(shown("output tables of teardown: Derived"));
  std::map<int, std::string> base = functionsOf(shown("output tables of teardown: Base"));
  for (auto& [offset, function] : base) {
    function = std::regex_replace(function, std::regex("Base"), "Derived");
  }
  EXPECT_EQ(derived.size(), 3U);
  EXPECT_EQ(base, derived);
  EXPECT_EQ(gdbSlotsOf(shown("excerpt gdb"), kGdbSlot), derived);
}

// The slots of the tables that the picture draws, by table and offset.
std::map<std::string, std::map<int, std::string>> tablesDrawnIn(const Lines& picture) {
  static const std::regex kTable(R"lit(subgraph (\w+Table) \["vtable for (\w+), (\w+)"\])lit");
  static const std::regex kSlot(R"lit(^ *\w+\["(\d+): (.*)"\]$)lit");
  std::map<std::string, std::map<int, std::string>> tables;
  std::string table;
  for (const std::string& line : picture) {
    std::smatch match;
    if (std::regex_search(line, match, kTable)) {
      table = match[2];
    } else if (line.ends_with("end")) {
      table.clear();
    } else if (!table.empty() && std::regex_match(line, match, kSlot)) {
      tables[table][std::stoi(match[1])] = match[2];
    }
  }
  return tables;
}

// The picture's tables are the class dump's, entry for entry, as the dump writes the entries.
void drawsTheTablesOfBaseAndDerivedAsTheClassDumpHasThem() {
  const std::map<std::string, std::map<int, std::string>> drawn =
      tablesDrawnIn(shown("picture Base and Derived"));
  ASSERT_EQ(drawn.size(), 2U);
  for (const auto& [table, key] : {std::pair{"Base", "output tables of teardown: Base"},
                                   {"Derived", "output tables of teardown: Derived"}}) {
    std::map<int, std::string> dumped = entriesOf(shown(key));
    for (auto& [offset, entry] : dumped) {
      entry = std::regex_replace(entry, std::regex(R"(^\((.*)\)$)"), "$1");
    }
    EXPECT_EQ(drawn.at(table), dumped) << table;
  }
}

// Each object points to its own table's address point, at the size that the dump gives it.
void drawsEachObjectPointingToItsTablesAddressPoint() {
  static const std::regex kObject(
      R"lit(subgraph (\w+)Object \["an? (\w+) object, (\d+) bytes"\])lit");
  static const std::regex kPointsTo(R"lit((\w+)Vptr -- "points to (\d+)" --> (\w+?)(\d+)$)lit");
  std::map<std::string, int> sizes;
  int pointers = 0;
  for (const std::string& line : shown("picture Base and Derived")) {
    std::smatch match;
    if (std::regex_search(line, match, kObject)) {
      sizes[match[2]] = std::stoi(match[3]);
    } else if (std::regex_search(line, match, kPointsTo)) {
      ++pointers;
      EXPECT_EQ(match[1], match[3]) << line;
      EXPECT_EQ(std::stoi(match[2]), kAddressPoint) << line;
      EXPECT_EQ(std::stoi(match[4]), kAddressPoint) << line;
    }
  }
  EXPECT_EQ(pointers, 2);
  EXPECT_EQ(sizes,
            (std::map<std::string, int>{{"Base", sizeof(Base)}, {"Derived", sizeof(Derived)}}));
}

// Only the slot that gdb names by the deleting destructor's mangled name, D0, is drawn as the one
// that gives the object's storage back.
void drawsOnlyTheDeletingDestructorAsGivingTheStorageBack() {
  static const std::regex kMangled(R"lit(^\[(\d+)\]: 0x\.\.\. <(_Z\w+)>$)lit");
  static const std::regex kEdge(R"lit(derived(\d+) --> \w+\["(.*)"\])lit");
  const std::map<int, std::string> mangled = gdbSlotsOf(shown("excerpt gdb"), kMangled);
  int edges = 0;
  for (const std::string& line : shown("picture Base and Derived")) {
    std::smatch match;
    if (!std::regex_search(line, match, kEdge)) continue;
    ++edges;
    const bool deleting = mangled.at(std::stoi(match[1])).ends_with("D0Ev");
    EXPECT_EQ(match[2].str().find("storage back") != std::string::npos, deleting) << line;
  }
  EXPECT_EQ(edges, 3);
}

// The life drawn in lesson 5 stores the tables in the order that the machine code stores them.
void showsTheHiddenPointerMovingAsTheMachineCodeStoresIt() {
  static const std::regex kStored(R"lit(\w+\["~?\w+\(\) runs: vtable for (\w+)\+0x10"\])lit");
  static const std::regex kListed(R"(<vtable for (\w+)\+0x10>)");
  std::vector<std::string> drawn;
  for (const std::string& line : shown("picture a life")) {
    for (auto match = std::sregex_iterator(line.begin(), line.end(), kStored);
         match != std::sregex_iterator(); ++match) {
      drawn.push_back((*match)[1]);
    }
  }
  std::vector<std::string> listed;
  for (const std::string& line : shown("output tables stored")) {
    std::smatch match;
    if (std::regex_match(line, match, kListed)) listed.push_back(match[1]);
  }
  EXPECT_EQ(listed.size(), 4U);
  EXPECT_EQ(drawn, listed);
  // Drawn top-down, the picture keeps its text large enough to read at the page's width.
  EXPECT_EQ(shown("picture a life").front(), "flowchart TB");
}

// The checks of each picture of the pages, by its key: each holds the picture to the blocks that it
// draws, which it reads by their keys.
const std::map<std::string, std::vector<void (*)()>, std::less<>> kPictureChecks{
    {"picture Base and Derived",
     {&drawsTheTablesOfBaseAndDerivedAsTheClassDumpHasThem,
      &drawsEachObjectPointingToItsTablesAddressPoint,
      &drawsOnlyTheDeletingDestructorAsGivingTheStorageBack}},
    {"picture a life", {&showsTheHiddenPointerMovingAsTheMachineCodeStoresIt}},
};

class Pictures : public testing::TestWithParam<testsupport::Block> {};

// The runner of the pictures: a picture that no check holds to the blocks that it draws fails.
TEST_P(Pictures, AreWhatTheBlocksThatTheyDrawShow) {
  const auto checks = kPictureChecks.find(GetParam().key);
  ASSERT_NE(checks, kPictureChecks.end()) << GetParam().where() << ": no check holds the picture "
                                          << GetParam().key << " to the blocks that it draws";
  for (void (*check)() : checks->second) check();
}

INSTANTIATE_TEST_SUITE_P(Blocks, Pictures,
                         testing::ValuesIn(lessons::markedBlocksOfKind("picture")),
                         lessons::testNameOf);

class Gdb : public testing::Test {};

// Besides the lines shown, the subobject whose table gdb lists is the object that `this` points
// to, and in a build optimised as the default one gdb stops in the line that the lesson names for
// this build's compiler.
TEST_F(Gdb, ShowsTheHiddenPointerOfALiveDerivedAndTheTableItPointsTo) {
  SKIP_WITHOUT(kGdb);
  const std::string printed = outputOf(shownBlock("command gdb"));
  Lines report = asShown(printed);
  if (lessons::compilerName() == "clang++") {
    report = masked(report, std::regex(R"(_vptr\$Base)"), "_vptr.Base");
  }
  lessons::expectExcerptShows("excerpt gdb", report);

  static const std::regex kStop(
      R"(Breakpoint 1, Derived::doSomething \(this=(0x[0-9a-f]+)\) at (\S+))");
  static const std::regex kSubobject(R"(\(subobject @ (0x[0-9a-f]+)\):)");
  std::smatch stop;
  std::smatch subobject;
  ASSERT_TRUE(std::regex_search(printed, stop, kStop)) << printed;
  ASSERT_TRUE(std::regex_search(printed, subobject, kSubobject)) << printed;
  EXPECT_EQ(subobject[1], stop[1]) << "the Base part starts where the object does";
  // Where an optimised build stops; a build without optimisation stops in base.cpp either way.
  if (lessons::likeDefault().path.empty()) return;
  const std::string line = stop[2];
  if (lessons::compilerName() == "g++") {
    const std::smatch said = lessons::claimIn(
        kMachineLesson, R"(in a g\+\+ 12 build, line (\d+) of the library's header `(\w+)`)");
    if (!said.empty()) {
      EXPECT_TRUE(line.ends_with("/" + said[2].str() + ":" + said[1].str())) << line;
    }
  } else if (lessons::compilerName() == "clang++") {
    const std::smatch said =
        lessons::claimIn(kMachineLesson, R"(in a clang\+\+ 14 build, a line of `([\w.]+)`)");
    if (!said.empty()) {
      EXPECT_NE(line.find("/" + said[1].str() + ":"), std::string::npos) << line;
    }
  }
}

// At a terminal the program writes each line as it goes, so its own first two lines follow the
// prompt, as the lesson says, and the lines that the lesson shows of gdb hold there too.
TEST_F(Gdb, ShowsTheProgramsOwnLinesAfterThePromptAtATerminal) {
  SKIP_WITHOUT(kGdb);
  const std::smatch said = lessons::claimIn(
      kMachineLesson,
      R"(At a terminal, the program's own `([^`]+)` and `([^`]+)` follow the prompt)");
  if (said.empty()) return;
  const std::string commands =
      std::regex_replace(joined(shownBlock("command gdb").lines),
                         std::regex(R"((\./)?build/(default|test)/)"), BUILD_DIR "/");
  const Outcome outcome =
      testsupport::run({"/bin/sh", "-c", "exec 2>&1 && cd \"$0\" && " + commands, SOURCE_DIR},
                       {.name = "OnATerminal",
                        .from = testsupport::Input::kNullDevice,
                        .to = testsupport::Output::kTerminal,
                        .longest = testsupport::kLongestCommand});
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  Lines report = asShown(outcome.out);
  if (lessons::compilerName() == "clang++") {
    report = masked(report, std::regex(R"(_vptr\$Base)"), "_vptr.Base");
  }
  lessons::expectExcerptShows("excerpt gdb", report);
  const std::string prompt(lessons::promptOf("teardown"));
  const auto first = std::find(report.begin(), report.end(), prompt + said[1].str());
  ASSERT_NE(first, report.end()) << outcome.out;
  ASSERT_NE(std::next(first), report.end()) << outcome.out;
  EXPECT_EQ(*std::next(first), said[2].str()) << outcome.out;
}

// clang++'s optimised build keeps no `this` in a show that does not use it.
TEST_F(Gdb, ShowsAGrandChildsHiddenPointerInItsMamaPart) {
  SKIP_WITHOUT(kGdb);
  SKIP_WITHOUT(lessons::gppBuild());
  lessons::expectExcerptShows("excerpt exercise gdb",
                              asShown(outputOf(shownBlock("command exercise gdb"))));
}

// At the program's end, a pipe gets all of its lines, after gdb's breakpoint.
TEST_F(Gdb, PassesTheProgramsLinesOnAtItsEndWhenOutputIsAPipe) {
  SKIP_WITHOUT(kGdb);
  lessons::expectExcerptShows("excerpt gdb continue",
                              asShown(outputOf(shownBlock("command gdb continue"))));
}

class Nm : public testing::Test {};

TEST_F(Nm, ListsThreeDestructorsOfDerivedOfWhichTwoAreOneFunction) {
  SKIP_WITHOUT(kNm);
  static const std::regex kSymbol("([0-9a-f]+) T (_ZN7DerivedD[012]Ev)");
  const std::string listed = outputOf(shownBlock("command nm"));
  lessons::expectShows("excerpt nm", masked(linesOf(listed), std::regex("^[0-9a-f]+ "), "... "));
  std::map<std::string, std::string> addresses;
  for (const std::string& line : linesOf(listed)) {
    std::smatch match;
    if (std::regex_match(line, match, kSymbol)) addresses[match[2]] = match[1];
  }
  ASSERT_EQ(addresses.size(), 3U) << listed;
  EXPECT_EQ(addresses["_ZN7DerivedD1Ev"], addresses["_ZN7DerivedD2Ev"]);
  EXPECT_NE(addresses["_ZN7DerivedD0Ev"], addresses["_ZN7DerivedD1Ev"]);

  // The lesson says that g++ and clang++ both make one function of the two that it names: so
  // they are, in this build and in an object file of base.cpp that each compiler makes.
  const std::smatch said = lessons::claimIn(
      kMachineLesson, R"(g\+\+ 12 and clang\+\+ 14 both make `(D\d)` another name of `(D\d)`)");
  if (said.empty()) return;
  const std::string one = "_ZN7Derived" + said[1].str() + "Ev";
  const std::string other = "_ZN7Derived" + said[2].str() + "Ev";
  EXPECT_NE(one, other);
  EXPECT_EQ(addresses[one], addresses[other]);
  const std::string source = SOURCE_DIR "/teardown/base.cpp";
  for (const testsupport::Prerequisite* compiler : {&kGppTool, &kClangTool}) {
    SKIP_WITHOUT(*compiler);
    const std::string object = testsupport::scratch("base.o");
    const Outcome compiled = testsupport::run(
        {std::string(compiler->path), "-std=c++20", "-O2", "-c", "-o", object, source},
        {.name = "Compile", .longest = testsupport::kLongestCommand});
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    const Outcome symbols = testsupport::run({std::string(kNm.path), object}, {.name = "Nm"});
    std::map<std::string, std::string> inObject;
    for (const std::string& line : linesOf(symbols.out)) {
      std::smatch match;
      if (std::regex_match(line, match, kSymbol)) inObject[match[2]] = match[1];
    }
    ASSERT_EQ(inObject.size(), 3U) << compiler->path << "\n" << symbols.out;
    EXPECT_EQ(inObject[one], inObject[other]) << compiler->path;
    std::filesystem::remove(object);
  }
}

// The instructions of a program's main, as the lessons show machine code.
Lines mainOf(const std::string& program) {
  const Outcome listing = testsupport::run(
      {std::string(kObjdump.path), "-d", "-C", "--no-show-raw-insn", program}, {.name = "Objdump"});
  EXPECT_EQ(listing.status, 0) << listing.err;
  const Lines lines = asShownMachineCode(listing.out);
  const auto start = std::find(lines.begin(), lines.end(), "... <main>:");
  if (start == lines.end()) throw std::runtime_error("objdump shows no main in " + program);
  return {start, std::find(start, lines.end(), "")};
}

// How many calls of `code` go through the table, to the entry at `slot` bytes of the dump.
long callsThroughSlot(const Lines& code, int slot) {
  std::ostringstream displacement;
  if (slot != kAddressPoint) displacement << "0x" << std::hex << slot - kAddressPoint;
  const std::regex call(R"(call \*)" + displacement.str() + R"(\(%[a-z0-9]+\))");
  return std::count_if(code.begin(), code.end(),
                       [&](const std::string& line) { return std::regex_match(line, call); });
}

// The lines of `code` that call or jump to one of `functions` directly, by its address.
Lines directCallsTo(const Lines& code, const std::vector<std::string>& functions) {
  Lines calls;
  for (const std::string& line : code) {
    for (const std::string& function : functions) {
      if (line == "call ... <" + function + ">" || line == "jmp ... <" + function + ">") {
        calls.push_back(line);
      }
    }
  }
  return calls;
}

class MachineCode : public testing::Test {};

TEST_F(MachineCode, TeardownCallsDoSomethingAndTheDeletingDestructorThroughTheTable) {
  SKIP_WITHOUT(kObjdump);
  SKIP_WITHOUT(lessons::likeDefault());
  const Lines code = mainOf(TEARDOWN_PROGRAM);
  const Lines& table = shown("output tables of teardown: Base");
  EXPECT_EQ(callsThroughSlot(code, slotOf(table, "Base::doSomething")), 1) << joined(code);
  EXPECT_EQ(callsThroughSlot(code, slotOf(table, "Base::~Base") + sizeof(void*)), 1)
      << joined(code);
  EXPECT_EQ(directCallsTo(code, {"Base::doSomething()", "Derived::doSomething()", "Base::~Base()",
                                 "Derived::~Derived()"}),
            Lines())
      << joined(code);
}

TEST_F(MachineCode, LineageCallsShowThroughTheTableOnlyAndOnce) {
  SKIP_WITHOUT(kObjdump);
  SKIP_WITHOUT(lessons::likeDefault());
  const Lines code = mainOf(LINEAGE_PROGRAM);
  EXPECT_EQ(callsThroughSlot(code, slotOf(shown("output tables of lineage: Child"), "Child::show")),
            1)
      << joined(code);
  EXPECT_EQ(directCallsTo(code, {"Child::show()", "GrandChild::show()"}), Lines()) << joined(code);
}

TEST_F(MachineCode, GppCallsShowDirectlyWhereMainSeesTheObjectsBuilt) {
  SKIP_WITHOUT(kObjdump);
  SKIP_WITHOUT(lessons::gppBuild());
  SKIP_WITHOUT(lessons::likeDefault());
  const lessons::Experiment& experiment =
      lessons::experimentOf(lessons::shownBlock("command objdump constructors in the header"));
  SKIP_WITHOUT(lessons::variantOf(experiment));
  const Lines code = mainOf(lessons::variantOf(experiment).path);
  EXPECT_EQ(directCallsTo(code, {"Child::show()", "GrandChild::show()"}).size(), 2) << joined(code);
  EXPECT_EQ(callsThroughSlot(code, slotOf(shown("output tables of lineage: Child"), "Child::show")),
            0)
      << joined(code);
}

// With the experiment of lesson 5 applied, clang++'s Base() calls doSomething through the table
// that it has just stored, as the lesson's excerpt of clang++'s code shows, and g++'s, which knows
// that the object is a Base, reads no table.
TEST_F(MachineCode, ClangCallsDoSomethingThroughTheTableInBasesConstructorAndGppDoesNot) {
  SKIP_WITHOUT(kGppTool);
  SKIP_WITHOUT(kCxxfilt);
  const testsupport::Block& command = shownBlock("command clang++ Base::Base");
  const lessons::Experiment& experiment = lessons::experimentOf(command);
  SKIP_WITHOUT(lessons::variantOf(experiment));
  static const std::regex kThroughATable(R"(^(call|jmp)q? \*)");
  const auto callsThroughATable = [](const Lines& code) {
    return std::count_if(code.begin(), code.end(), [](const std::string& line) {
      return std::regex_search(line, kThroughATable);
    });
  };
  EXPECT_EQ(callsThroughATable(shown("excerpt clang++ Base::Base")), 1);
  const Outcome outcome = testsupport::runInShell(
      lessons::replaced(joined(command.lines), {{"clang++ ", std::string(kGppTool.path) + " "}}),
      lessons::patchedSourcesOf(experiment));
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  const Lines gpp = asShownMachineCode(outcome.out);
  ASSERT_FALSE(gpp.empty());
  EXPECT_EQ(gpp.front(), "Base::Base():");
  EXPECT_EQ(callsThroughATable(gpp), 0) << joined(gpp);
}

}  // namespace
