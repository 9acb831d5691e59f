// Keeps docs/dispatch.md true: each of its checked blocks is compared with what the real compiler,
// programs and tools print, and the programs' machine code is checked to call through the tables.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base.h"
#include "documents.h"
#include "mama.h"
#include "run.h"
#include "tools.h"

namespace {

using testsupport::asShown;
using testsupport::asShownMachineCode;
using testsupport::diagnostics;
using testsupport::joined;
using testsupport::Lines;
using testsupport::linesOf;
using testsupport::masked;
using testsupport::Outcome;

// What the page says of the objects' sizes and of each destructor.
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

// This build's compiler as the page names it, or "" for one that the page does not show.
constexpr std::string_view compilerName(std::string_view id) {
  if (id == "GNU") return "g++";
  if (id == "Clang") return "clang++";
  return "";
}

constexpr std::string_view kCompiler = compilerName(COMPILER_ID);

// The compiler, for the tests of what it says about the snippets.
const testsupport::Prerequisite kShownCompiler{
    kCompiler.empty() ? "" : COMPILER,
    "the page shows what g++ and clang++ say, and this build's compiler is " COMPILER_ID};

// g++, for the tests of what only g++ makes: its class dump and its machine code.
const testsupport::Prerequisite kGpp{
    kCompiler == "g++" ? COMPILER : "",
    "the page shows what g++ makes, and this build's compiler is " COMPILER_ID};

// The tools that the page runs, found as its commands run them.
const testsupport::Prerequisite kGdb = testsupport::findTool("gdb", "gdb");
const testsupport::Prerequisite kNm = testsupport::findTool("nm", "binutils");
const testsupport::Prerequisite kObjdump = testsupport::findTool("objdump", "binutils");
const testsupport::Prerequisite kCxxfilt = testsupport::findTool("c++filt", "binutils");
const testsupport::Prerequisite kClang = testsupport::findTool("clang++", "clang");

// teardown without a virtual destructor, built with AddressSanitizer.
const testsupport::Prerequisite kAsanVariant{WITHOUT_VIRTUAL_ASAN_PROGRAM,
                                             WITHOUT_VIRTUAL_ASAN_MISSING};

// A build optimised as the default build is, whose machine code the page shows.
const testsupport::Prerequisite kLikeDefault{
    std::string_view(UNLIKE_DEFAULT).empty() ? BUILD_DIR : "", UNLIKE_DEFAULT};

const testsupport::MarkedBlocks& blocks() {
  static const testsupport::MarkedBlocks checked(DISPATCH_PAGE);
  return checked;
}

// The page's block that is checked as `key`.
const Lines& block(const std::string& key) { return blocks()[key]; }

// One of the experiments that the tests build from copies of a program's sources.
std::string variant(const std::string& name) { return VARIANTS_DIR "/" + name; }

// The page's command that is checked as `key`, run as the page shows it, with each of
// `replacements` made in its text; expects it to succeed, and returns what it printed.
std::string outputOf(const std::string& key,
                     const std::vector<std::pair<std::string, std::string>>& replacements = {}) {
  std::string command = joined(block("command " + key));
  for (const auto& [from, to] : replacements) {
    const std::size_t at = command.find(from);
    if (at == std::string::npos) throw std::runtime_error("the command shows no " + from);
    command.replace(at, from.size(), to);
  }
  const Outcome outcome = testsupport::runAsShown(command);
  EXPECT_EQ(outcome.status, 0) << command << outcome.out;
  return outcome.out;
}

// Compiles `source`, given on standard input, with the real headers on the include path, in the C
// locale so that the compiler quotes with plain apostrophes.
Outcome compile(const std::string& source, const std::vector<std::string>& options) {
  std::vector<std::string> command{"/usr/bin/env", "LC_ALL=C", COMPILER, "-std=c++20"};
  for (const char* folder : {TEARDOWN_INCLUDE_DIR, LINEAGE_INCLUDE_DIR}) {
    command.insert(command.end(), {"-I", folder});
  }
  command.insert(command.end(), options.begin(), options.end());
  command.insert(command.end(), {"-x", "c++", "-"});
  return testsupport::run(command, {.name = "Compile", .input = source});
}

// The lines of a diagnostics block that the page gives for this build's compiler: each line of
// the block names its compiler, then says what that compiler writes.
Lines shownForThisCompiler(const Lines& shown) {
  Lines lines;
  for (const std::string& line : shown) {
    const std::size_t nameEnd = line.find(' ');
    const std::string name = line.substr(0, nameEnd);
    if (name != "g++" && name != "clang++") {
      ADD_FAILURE() << "a line of diagnostics names no compiler of the page: " << line;
    } else if (name == kCompiler) {
      lines.push_back(line.substr(line.find_first_not_of(' ', nameEnd)));
    }
  }
  return lines;
}

TEST(Page, LinksHold) { testsupport::expectLinksHold(DISPATCH_PAGE); }

// An experiment of the page: a patch of docs/experiments/, and the variant of a program that the
// tests build from what it makes of the program's sources.
struct Experiment {
  const char* patch;    // its file's name without ".patch", and its key on the page after "patch "
  const char* variant;  // the program that the tests build from it
  const char* program;  // the program that it changes, teardown or lineage
  const char* prompt;   // that program's prompt

  friend void PrintTo(const Experiment& experiment, std::ostream* os) { *os << experiment.patch; }
};

constexpr const char* kTeardownPrompt = "Give 1 for derived; else Base: ";
constexpr const char* kLineagePrompt = "Give 1 (child1), 2(child2), -1(to exit): ";

const Experiment kExperiments[] = {
    {"do-something-not-virtual", "teardown_without_virtual_doSomething", "teardown",
     kTeardownPrompt},
    {"base-destructor-not-virtual", "teardown_without_virtual", "teardown", kTeardownPrompt},
    {"base-constructor-calls-do-something", "teardown_calling_from_constructor", "teardown",
     kTeardownPrompt},
    {"mama-constructor-calls-show", "lineage_showing_from_constructor", "lineage", kLineagePrompt},
    {"announcing-destructors", "lineage_with_destructors", "lineage", kLineagePrompt},
    {"inline-constructors", "lineage_with_inline_constructors", "lineage", kLineagePrompt},
};

const Experiment& experimentOf(std::string_view patch) {
  for (const Experiment& experiment : kExperiments) {
    if (experiment.patch == patch) return experiment;
  }
  throw std::runtime_error("no experiment " + std::string(patch));
}

// The patch's file in the source tree.
std::string patchFile(const std::string& patch) {
  return SOURCE_DIR "/docs/experiments/" + patch + ".patch";
}

// The experiment's variant, or why configure could not build it, which the test of the patch
// itself reports.
testsupport::Prerequisite made(const std::string& patch) {
  if (!std::string_view(PATCH_MISSING).empty()) return {"", PATCH_MISSING};
  if (std::filesystem::exists(EXPERIMENTS_DIR "/" + patch + ".failed")) {
    return {"", "docs/experiments/" + patch +
                    ".patch does not apply, as the test Experiments/Patches.* of the patch says"};
  }
  return {EXPERIMENTS_DIR "/" + patch, ""};
}

// The offsets in bytes of the entries of a table of the page that name `entry`, in order.
std::vector<int> offsetsOf(const Lines& table, std::string_view entry) {
  static const std::regex kEntry(R"((\d+) +\(int \(\*\)\(\.\.\.\)\)(.*))");
  std::vector<int> offsets;
  for (const std::string& line : table) {
    std::smatch match;
    if (std::regex_match(line, match, kEntry) && match[2].str() == entry) {
      offsets.push_back(std::stoi(match[1]));
    }
  }
  if (offsets.empty()) throw std::runtime_error("the table has no entry " + std::string(entry));
  return offsets;
}

// The table's address point, where an object's hidden pointer points: past the offset to the
// object's start and the type information.
constexpr int kAddressPoint = 2 * sizeof(void*);

// The functions in the slots of a table of the page, by their offsets in bytes.
std::map<int, std::string> functionsOf(const Lines& table) {
  static const std::regex kEntry(R"((\d+) +\(int \(\*\)\(\.\.\.\)\)(.*))");
  std::map<int, std::string> functions;
  for (const std::string& line : table) {
    std::smatch match;
    if (std::regex_match(line, match, kEntry) && std::stoi(match[1]) >= kAddressPoint) {
      functions[std::stoi(match[1])] = match[2];
    }
  }
  return functions;
}

// In every build, and so also where the class dump cannot be checked, the tables of the page must
// agree with each other and with the table that gdb shows.
TEST(Page, ShowsTheSameSlotsInBasesAndDerivedsTablesAndInGdb) {
  static const std::regex kGdbSlot(R"(\[(\d+)\]: 0x\.\.\. <(\w+::~?\w+)\(\)>)");
  const std::map<int, std::string> derived = functionsOf(block("vtable Derived"));
  std::map<int, std::string> base = functionsOf(block("vtable Base"));
  for (auto& [offset, function] : base)
    function = std::regex_replace(function, std::regex("Base"), "Derived");
  EXPECT_EQ(base, derived);
  std::map<int, std::string> inGdb;
  for (const std::string& line : block("gdb")) {
    std::smatch match;
    if (std::regex_match(line, match, kGdbSlot)) {
      inGdb[kAddressPoint + std::stoi(match[1]) * static_cast<int>(sizeof(void*))] = match[2];
    }
  }
  EXPECT_EQ(inGdb, derived);
}

// A path for a file of this test process's own, which no other test that runs at the same time
// writes.
std::string scratch(const std::string& name) {
  return testing::TempDir() + std::to_string(getpid()) + "_" + name;
}

// The page's plain C++ model of a call through the table, built and run as the page shows it.
TEST(Model, CallsEachObjectsOwnShowThroughItsTable) {
  SKIP_WITHOUT(kShownCompiler);
  const std::string source = scratch("vtable_model.cpp");
  const std::string program = scratch("vtable_model");
  std::ofstream(source) << joined(block("snippet vtable_model"));
  EXPECT_EQ(outputOf("vtable_model", {{"g++ ", COMPILER " "},
                                      {"-o /tmp/vtable_model", "-o " + program},
                                      {"/tmp/vtable_model.cpp", source},
                                      {"&& /tmp/vtable_model", "&& " + program}}),
            joined(block("vtable_model")));
  std::filesystem::remove(source);
  std::filesystem::remove(program);
}

TEST(ClassDump, IsAsLongAsThePageSays) {
  SKIP_WITHOUT(kGpp);
  EXPECT_EQ(outputOf("class dump lines", {{"g++ ", COMPILER " "}}),
            joined(block("class dump lines")));
}

TEST(ClassDump, ShowsTheTablesOfTeardownsClasses) {
  SKIP_WITHOUT(kGpp);
  EXPECT_EQ(outputOf("tables of teardown", {{"g++ ", COMPILER " "}}),
            joined(block("vtable Base")) + "--\n" + joined(block("vtable Derived")));
}

TEST(ClassDump, ShowsTheTablesOfLineagesClasses) {
  SKIP_WITHOUT(kGpp);
  EXPECT_EQ(outputOf("tables of lineage", {{"g++ ", COMPILER " "}}),
            joined(block("vtable Mama")) + "--\n" + joined(block("vtable Child")) + "--\n" +
                joined(block("vtable GrandChild")));
}

TEST(Picture, ShowsTheSlotsOfDerivedsTableAndWhereTheHiddenPointerPoints) {
  static const std::regex kSlot(R"lit(slot(\d+)\["(\d+): (.*)"\])lit");
  static const std::regex kPointsTo(R"lit(vptr -- "points to (\d+)" --> slot(\d+))lit");
  const Lines& table = block("vtable Derived");
  int functionSlots = 0;
  int pointedTo = -1;
  for (const std::string& line : block("picture Derived")) {
    std::smatch match;
    if (std::regex_search(line, match, kSlot) && std::stoi(match[2]) >= kAddressPoint) {
      ++functionSlots;
      EXPECT_EQ(match[1], match[2]) << line;
      const std::vector<int> offsets = offsetsOf(table, match[3].str());
      EXPECT_NE(std::find(offsets.begin(), offsets.end(), std::stoi(match[2])), offsets.end())
          << line;
    } else if (std::regex_search(line, match, kPointsTo)) {
      pointedTo = std::stoi(match[1]);
      EXPECT_EQ(match[1], match[2]) << line;
    }
  }
  EXPECT_EQ(functionSlots, 3);
  EXPECT_EQ(pointedTo, kAddressPoint);
  EXPECT_NE(joined(block("gdb")).find("<vtable for Derived+" + std::to_string(pointedTo) + ">"),
            std::string::npos);
}

// Only the slot that gdb names by the deleting destructor's mangled name, D0, is drawn as the one
// that gives the object's storage back.
TEST(Picture, DrawsOnlyTheDeletingDestructorAsGivingTheStorageBack) {
  static const std::regex kMangled(R"lit(^\[(\d+)\]: 0x\.\.\. <(_Z\w+)>$)lit");
  static const std::regex kEdge(R"lit(slot(\d+) --> \w+\["(.*)"\])lit");
  std::map<int, std::string> mangled;
  for (const std::string& line : block("gdb")) {
    std::smatch match;
    if (std::regex_search(line, match, kMangled)) mangled[std::stoi(match[1])] = match[2];
  }
  int edges = 0;
  for (const std::string& line : block("picture Derived")) {
    std::smatch match;
    if (!std::regex_search(line, match, kEdge)) continue;
    ++edges;
    const int slot = (std::stoi(match[1]) - kAddressPoint) / static_cast<int>(sizeof(void*));
    const bool deleting = mangled[slot].ends_with("D0Ev");
    EXPECT_EQ(match[2].str().find("storage back") != std::string::npos, deleting) << line;
  }
  EXPECT_EQ(edges, 3);
}

TEST(Cxxfilt, ReadsTheMangledNamesBack) {
  SKIP_WITHOUT(kCxxfilt);
  EXPECT_EQ(outputOf("c++filt"), joined(block("c++filt")));
  EXPECT_EQ(outputOf("c++filt destructors"), joined(block("c++filt destructors")));
}

TEST(Gdb, ShowsTheHiddenPointerOfALiveDerivedAndTheTableItPointsTo) {
  SKIP_WITHOUT(kGdb);
  Lines shown = block("gdb");
  if (kCompiler == "clang++") {
    shown = masked(shown, std::regex(R"(_vptr\.Base)"), "_vptr$$Base");
  }
  testsupport::expectExcerpt(shown, asShown(outputOf("gdb")));
}

TEST(Nm, ListsThreeDestructorsOfDerivedOfWhichTwoAreOneFunction) {
  SKIP_WITHOUT(kNm);
  static const std::regex kSymbol("([0-9a-f]+) T (_ZN7DerivedD[012]Ev)");
  const std::string listed = outputOf("nm");
  EXPECT_EQ(masked(linesOf(listed), std::regex("^[0-9a-f]+ "), "... "), block("nm"));
  std::map<std::string, std::string> addresses;
  for (const std::string& line : linesOf(listed)) {
    std::smatch match;
    if (std::regex_match(line, match, kSymbol)) addresses[match[2]] = match[1];
  }
  EXPECT_EQ(addresses["_ZN7DerivedD1Ev"], addresses["_ZN7DerivedD2Ev"]);
  EXPECT_NE(addresses["_ZN7DerivedD0Ev"], addresses["_ZN7DerivedD1Ev"]);
}

// The instructions of a program's main, as the page shows machine code.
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

TEST(MachineCode, TeardownCallsDoSomethingAndTheDeletingDestructorThroughTheTable) {
  SKIP_WITHOUT(kObjdump);
  SKIP_WITHOUT(kLikeDefault);
  const Lines code = mainOf(TEARDOWN_PROGRAM);
  const Lines& table = block("vtable Base");
  EXPECT_EQ(callsThroughSlot(code, offsetsOf(table, "Base::doSomething").at(0)), 1) << joined(code);
  EXPECT_EQ(callsThroughSlot(code, offsetsOf(table, "Base::~Base").at(1)), 1) << joined(code);
  EXPECT_EQ(directCallsTo(code, {"Base::doSomething()", "Derived::doSomething()", "Base::~Base()",
                                 "Derived::~Derived()"}),
            Lines())
      << joined(code);
}

TEST(MachineCode, LineageCallsShowThroughTheTableOnlyAndOnce) {
  SKIP_WITHOUT(kObjdump);
  SKIP_WITHOUT(kLikeDefault);
  const Lines code = mainOf(LINEAGE_PROGRAM);
  EXPECT_EQ(callsThroughSlot(code, offsetsOf(block("vtable Child"), "Child::show").at(0)), 1)
      << joined(code);
  EXPECT_EQ(directCallsTo(code, {"Child::show()", "GrandChild::show()"}), Lines()) << joined(code);
}

TEST(MachineCode, GppCallsShowDirectlyWhereMainSeesTheObjectsBuilt) {
  SKIP_WITHOUT(kObjdump);
  SKIP_WITHOUT(kGpp);
  SKIP_WITHOUT(kLikeDefault);
  SKIP_WITHOUT(made("inline-constructors"));
  const Lines code = mainOf(variant("lineage_with_inline_constructors"));
  EXPECT_EQ(directCallsTo(code, {"Child::show()", "GrandChild::show()"}).size(), 2) << joined(code);
  EXPECT_EQ(callsThroughSlot(code, offsetsOf(block("vtable Child"), "Child::show").at(0)), 0)
      << joined(code);
}

TEST(MachineCode, IsWhatThePageShowsOfEachMain) {
  SKIP_WITHOUT(kObjdump);
  SKIP_WITHOUT(kGpp);
  SKIP_WITHOUT(kLikeDefault);
  testsupport::expectExcerpt(block("objdump teardown"),
                             asShownMachineCode(outputOf("objdump teardown")));
  testsupport::expectExcerpt(block("objdump lineage"),
                             asShownMachineCode(outputOf("objdump lineage")));
}

TEST(MachineCode, CallsAFinalClasssFunctionDirectly) {
  SKIP_WITHOUT(kGpp);
  SKIP_WITHOUT(kCxxfilt);
  const std::string source = scratch("known_class.cpp");
  std::ofstream(source) << joined(block("snippet known_class"));
  testsupport::expectExcerpt(
      block("assembly known_class"),
      asShownMachineCode(
          outputOf("known_class", {{"g++ ", COMPILER " "}, {"/tmp/known_class.cpp", source}})));
  std::filesystem::remove(source);
}

// libc++'s headers, which clang++ needs to compile base.h for Visual C++'s target, in the folder
// that the page's command finds. Where clang++ compiles with them, as the libcxx preset builds,
// the command must find them.
testsupport::Prerequisite libcxxHeaders() {
  const Outcome compiled =
      testsupport::run({kClang.path, "-stdlib=libc++", "-fsyntax-only", "-x", "c++", "-"},
                       {.name = "Libcxx", .input = "#include <cstddef>\n"});
  if (compiled.status != 0) {
    return {"", "clang++ -stdlib=libc++ finds no libc++ headers (Debian: libc++-14-dev)"};
  }
  const Outcome found = testsupport::runAsShown(joined(block("command libc++ headers")) +
                                                R"(test -f "$v1/cstddef" && printf %s "$v1")");
  if (found.status != 0 || found.out.empty()) {
    ADD_FAILURE() << "the page's command finds no folder of libc++'s headers: " << found.out;
    return {"", "the page's command finds no folder of libc++'s headers"};
  }
  return {found.out, ""};
}

// The page's command checked as `key`, run with the folder of libc++'s headers in place of $v1.
std::string outputWithLibcxx(const std::string& key, const std::string& headers,
                             std::vector<std::pair<std::string, std::string>> replacements = {}) {
  replacements.emplace_back(R"("$v1")", "'" + headers + "'");
  return outputOf(key, replacements);
}

TEST(MicrosoftAbi, LaysOutLineagesTablesAsThePageShows) {
  SKIP_WITHOUT(kClang);
  EXPECT_EQ(outputOf("microsoft tables of lineage"), joined(block("microsoft tables of lineage")));
}

TEST(MicrosoftAbi, LaysOutTeardownsTablesWithOneDestructorSlot) {
  SKIP_WITHOUT(kClang);
  const testsupport::Prerequisite headers = libcxxHeaders();
  SKIP_WITHOUT(headers);
  EXPECT_EQ(outputWithLibcxx("microsoft tables of teardown", headers.path),
            joined(block("microsoft tables of teardown")));
}

// Under each ABI of 32-bit Windows, the calls that delete and destroy an object through a Base*.
class DestructorCalls : public testing::TestWithParam<const char*> {};

TEST_P(DestructorCalls, AreWhatThePageShows) {
  SKIP_WITHOUT(kClang);
  const testsupport::Prerequisite headers = libcxxHeaders();
  SKIP_WITHOUT(headers);
  const std::string abi = GetParam();
  const std::string source = scratch(abi + "_destructor_calls.cpp");
  std::ofstream(source) << joined(block("snippet destructor_calls"));
  testsupport::expectExcerpt(
      block(abi + " destructor calls"),
      asShownMachineCode(outputWithLibcxx(abi + " destructor calls", headers.path,
                                          {{"/tmp/destructor_calls.cpp", source}})));
  std::filesystem::remove(source);
}

INSTANTIATE_TEST_SUITE_P(MicrosoftAbi, DestructorCalls, testing::Values("itanium", "microsoft"),
                         [](const testing::TestParamInfo<const char*>& abi) {
                           return std::string(abi.param);
                         });

TEST(MicrosoftAbi, GivesTheSizesOfBaseAndDerivedOn32And64BitWindows) {
  SKIP_WITHOUT(kClang);
  const testsupport::Prerequisite headers = libcxxHeaders();
  SKIP_WITHOUT(headers);
  EXPECT_EQ(outputWithLibcxx("microsoft record layouts", headers.path),
            joined(block("microsoft record layouts")));
}

// A snippet of the page, which its mistake stops from compiling cleanly.
struct Snippet {
  const char* name;  // its key on the page, after "snippet " and after "diagnostics "
  bool compiles;     // whether it compiles all the same, with the warnings shown
  const char* mistake;
  const char* correction;  // what makes it compile without a warning, in place of the mistake

  friend void PrintTo(const Snippet& snippet, std::ostream* os) { *os << snippet.name; }
};

class Snippets : public testing::TestWithParam<Snippet> {};

TEST_P(Snippets, GetExactlyTheErrorsAndWarningsShown) {
  SKIP_WITHOUT(kShownCompiler);
  const std::string name = GetParam().name;
  const Outcome outcome = compile(joined(block("snippet " + name)), {"-Wall", "-fsyntax-only"});
  EXPECT_EQ(outcome.status == 0, GetParam().compiles) << outcome.err;
  EXPECT_EQ(diagnostics(outcome.err), shownForThisCompiler(block("diagnostics " + name)))
      << outcome.err;
}

TEST_P(Snippets, CompileWithoutAWarningOnceCorrected) {
  SKIP_WITHOUT(kShownCompiler);
  std::string source = joined(block(std::string("snippet ") + GetParam().name));
  const std::string_view mistake = GetParam().mistake;
  const std::size_t at = source.find(mistake);
  ASSERT_NE(at, std::string::npos) << "the snippet shows no " << mistake;
  ASSERT_EQ(at, source.rfind(mistake)) << "the snippet shows " << mistake << " twice";
  source.replace(at, mistake.size(), GetParam().correction);
  const Outcome outcome = compile(source, {"-Wall", "-fsyntax-only"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(diagnostics(outcome.err), Lines()) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, Snippets,
    testing::Values(Snippet{"new_mama", false, "new Mama", "new Child"},
                    Snippet{"delete_through_mama", false,
                            "void release(Mama* mama) { delete mama; }",
                            "void release(GrandChild* grandChild) { delete grandChild; }"},
                    Snippet{"override_mismatch", false, "show() const override", "show() override"},
                    Snippet{"derive_from_grandchild", false, "public GrandChild", "public Child"},
                    Snippet{"delete_through_child", true, "Child* child", "GrandChild* child"}),
    testing::PrintToStringParamName());

// The page's command checked as `key`, with the experiment's program, which the reader runs from
// build/default once the patch is applied, replaced by its variant; run at the top of the tree.
Outcome experimentCommand(const std::string& key, const Experiment& experiment) {
  std::string command = joined(block("command " + key));
  const std::string shown =
      "./build/default/" + std::string(experiment.program) + "/" + std::string(experiment.program);
  const std::size_t at = command.find(shown);
  if (at == std::string::npos) throw std::runtime_error("the command runs no " + shown);
  command.replace(at, shown.size(), variant(experiment.variant));
  return testsupport::runInShell(command, SOURCE_DIR);
}

// Expects the run of the program that the page shows once the experiment's patch is applied, in
// the block checked as "run PATCH", to be what its variant shows on a terminal.
void expectRunAsShown(const Experiment& experiment) {
  const std::string key = "run " + std::string(experiment.patch);
  const testsupport::Block& shown = blocks().block(key);
  const std::vector<testsupport::ShownRun> runs = testsupport::runsIn(shown);
  ASSERT_EQ(runs.size(), 1U) << shown.where() << " shows one run";
  EXPECT_EQ(runs[0].command,
            "./build/default/" + std::string(experiment.program) + "/" + experiment.program);
  testsupport::expectTranscriptMatches(runs[0].shown, variant(experiment.variant),
                                       experiment.prompt, shown.where());
}

// The files of a folder, by their paths relative to it, with what each holds.
std::map<std::string, std::string> filesIn(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[entry.path().lexically_relative(folder).string()] =
          testsupport::contentsOf(entry.path());
    }
  }
  return files;
}

// Expects a tree's files to hold what `expected` says, and names each that does not.
void expectFiles(std::map<std::string, std::string> files,
                 const std::map<std::string, std::string>& expected, const std::string& after) {
  for (const auto& [path, text] : expected) {
    const auto found = files.find(path);
    if (found == files.end()) {
      ADD_FAILURE() << "after " << after << ", " << path << " is missing";
      continue;
    }
    EXPECT_EQ(found->second, text) << "after " << after << ", " << path << " holds otherwise";
    files.erase(found);
  }
  for (const auto& [path, text] : files) ADD_FAILURE() << after << " leaves " << path << " behind";
}

// The lines of a block that start with `start`.
Lines linesStartingWith(const Lines& lines, std::string_view start) {
  Lines found;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
               [&](const std::string& line) { return line.starts_with(start); });
  return found;
}

class Patches : public testing::TestWithParam<Experiment> {};

// The one test that fails when a patch no longer applies, as the learner's git apply and patch
// make it, or when the page shows it otherwise than the file holds it.
TEST_P(Patches, ApplyAsThePageShowsAndGiveWhatTheTestsBuild) {
  const std::string patch = GetParam().patch;
  EXPECT_EQ(joined(block("patch " + patch)), testsupport::contentsOf(patchFile(patch)))
      << "the page shows docs/experiments/" << patch << ".patch otherwise than the file holds it";
  if (!std::string_view(PATCH_MISSING).empty()) GTEST_SKIP() << PATCH_MISSING;
  const std::string failed = EXPERIMENTS_DIR "/" + patch + ".failed";
  ASSERT_FALSE(std::filesystem::exists(failed))
      << "configure could not apply docs/experiments/" << patch
      << ".patch to a copy of the sources, and patch said:\n"
      << testsupport::contentsOf(failed);
  const std::filesystem::path built = EXPERIMENTS_DIR "/" + patch;
  const std::map<std::string, std::string> patched = filesIn(built);
  ASSERT_FALSE(patched.empty()) << built;
  std::map<std::string, std::string> original;
  for (const auto& [path, text] : patched)
    original[path] = testsupport::contentsOf(SOURCE_DIR "/" + path);

  // Each road to apply and revert the patch, as the page shows it: git apply, and patch.
  Lines apply = linesStartingWith(block("apply " + patch), "git apply ");
  Lines revert = linesStartingWith(block("revert " + patch), "git apply -R ");
  ASSERT_EQ(apply.size(), 1U) << "the page applies " << patch << " with git apply once";
  ASSERT_EQ(revert.size(), 1U) << "the page reverts " << patch << " with git apply -R once";
  Lines withPatch = masked(block("command patch"), std::regex("do-something-not-virtual"), patch);
  ASSERT_EQ(withPatch.size(), 2U);
  const std::vector<std::pair<std::string, std::string>> roads{{apply[0], revert[0]},
                                                               {withPatch[0], withPatch[1]}};
  int walked = 0;
  for (const auto& [applying, reverting] : roads) {
    const std::string tool = applying.substr(0, applying.find(' '));
    // Each road needs its own tool, git or patch, whose Debian package has the same name.
    if (testsupport::findTool(tool, tool).path.empty()) continue;
    ++walked;
    // A tree of its own, outside any git work tree, where git apply would skip the files.
    std::string treeName = "experiment-";
    treeName.append(patch).append("-").append(tool);
    const std::filesystem::path tree = scratch(treeName);
    std::filesystem::remove_all(tree);
    for (const auto& [path, text] : original) {
      std::filesystem::create_directories((tree / path).parent_path());
      std::ofstream(tree / path) << text;
    }
    std::filesystem::create_directories(tree / "docs/experiments");
    std::filesystem::copy_file(patchFile(patch), tree / "docs/experiments" / (patch + ".patch"));
    const Outcome applied = testsupport::runInShell(applying, tree);
    EXPECT_EQ(applied.status, 0) << applying << "\n" << applied.out;
    std::map<std::string, std::string> afterApplying = filesIn(tree);
    afterApplying.erase("docs/experiments/" + patch + ".patch");
    // What the tests build, from the copy that configure patched.
    expectFiles(afterApplying, patched, applying);
    const Outcome reverted = testsupport::runInShell(reverting, tree);
    EXPECT_EQ(reverted.status, 0) << reverting << "\n" << reverted.out;
    std::map<std::string, std::string> afterReverting = filesIn(tree);
    afterReverting.erase("docs/experiments/" + patch + ".patch");
    expectFiles(afterReverting, original, reverting);
    std::filesystem::remove_all(tree);
  }
  if (walked == 0) GTEST_SKIP() << "neither git nor patch is on PATH";
}

INSTANTIATE_TEST_SUITE_P(Experiments, Patches, testing::ValuesIn(kExperiments),
                         [](const testing::TestParamInfo<Experiment>& named) {
                           std::string name = named.param.patch;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(Experiments, EachPatchOfTheFolderIsOneOfThePages) {
  std::size_t patches = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SOURCE_DIR "/docs/experiments")) {
    ++patches;
    EXPECT_EQ(entry.path().extension(), ".patch") << entry.path();
    EXPECT_NO_THROW(experimentOf(entry.path().stem().string())) << entry.path();
  }
  EXPECT_EQ(patches, std::size(kExperiments));
}

// A compiler's whole output for one of the page's commands, which the page shows for g++ and for
// clang++, each in a block of its own.
struct CompilerOutput {
  const char* key;    // the command's key on the page, after "command ", and the output's after
                      // the compiler's name
  const char* patch;  // the experiment whose sources the command compiles, or "" for the tree's
  bool compiles;

  friend void PrintTo(const CompilerOutput& output, std::ostream* os) { *os << output.key; }
};

class CompilerOutputs
    : public testing::TestWithParam<std::tuple<CompilerOutput, std::string_view>> {};

TEST_P(CompilerOutputs, AreWhatThePageShows) {
  const auto& [output, compiler] = GetParam();
  const testsupport::Prerequisite tool =
      testsupport::findTool(std::string(compiler), compiler == "g++" ? "g++" : "clang");
  SKIP_WITHOUT(tool);
  std::string folder = SOURCE_DIR;
  if (!std::string_view(output.patch).empty()) {
    SKIP_WITHOUT(made(output.patch));
    folder = EXPERIMENTS_DIR "/" + std::string(output.patch);
  }
  std::string command = joined(block("command " + std::string(output.key)));
  const std::size_t at = command.find("g++ ");
  ASSERT_NE(at, std::string::npos) << command;
  command.replace(at, 4, std::string(compiler) + " ");
  const Outcome outcome = testsupport::runInShell(command, folder);
  EXPECT_EQ(outcome.status == 0, output.compiles) << command << outcome.out;
  EXPECT_EQ(outcome.out, joined(block(std::string(compiler) + " " + output.key))) << command;
}

const CompilerOutput kCompilerOutputs[] = {
    {"doSomething with only virtual out", "", false},
    {"~Base with only virtual out", "", false},
    {"~Base without virtual", "base-destructor-not-virtual", true},
    {"show by name", "mama-constructor-calls-show", true},
};

INSTANTIATE_TEST_SUITE_P(
    Experiments, CompilerOutputs,
    testing::Combine(testing::ValuesIn(kCompilerOutputs), testing::Values("g++", "clang++")),
    [](const testing::TestParamInfo<std::tuple<CompilerOutput, std::string_view>>& named) {
      std::string name = std::string(std::get<1>(named.param)) + "_" + std::get<0>(named.param).key;
      std::replace(name.begin(), name.end(), '+', 'p');
      std::replace_if(
          name.begin(), name.end(),
          [](char character) { return std::isalnum(static_cast<unsigned char>(character)) == 0; },
          '_');
      return name;
    });

TEST(WithoutVirtual, DoSomethingRunsBasesVersionOnADerived) {
  SKIP_WITHOUT(made("do-something-not-virtual"));
  expectRunAsShown(experimentOf("do-something-not-virtual"));
}

TEST(WithoutVirtual, WritesNoLineOfDerivedsDestructor) {
  SKIP_WITHOUT(made("base-destructor-not-virtual"));
  expectRunAsShown(experimentOf("base-destructor-not-virtual"));
}

TEST(WithoutVirtual, LosesTheBufferUnderMemcheck) {
  SKIP_WITHOUT(testsupport::kValgrind);
  SKIP_WITHOUT(made("base-destructor-not-virtual"));
  const Outcome outcome =
      experimentCommand("memcheck", experimentOf("base-destructor-not-virtual"));
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  testsupport::expectExcerpt(block("memcheck"), asShown(outcome.out));
}

TEST(WithoutVirtual, DeletesTheWrongTypeUnderAddressSanitizerAfterItsOwnLines) {
  SKIP_WITHOUT(kAsanVariant);
  // Standard output is a pipe, where the lines would wait in the buffer.
  const Outcome outcome = testsupport::run({std::string(kAsanVariant.path)},
                                           {.name = "AddressSanitizer", .input = "1\n"});
  EXPECT_EQ(outcome.out, joined(block("address sanitizer output")));
  testsupport::expectExcerpt(block("address sanitizer"), asShown(outcome.err));
  EXPECT_NE(outcome.status, 0);
}

TEST(WhileBuilt, AVirtualCallInBasesConstructorReachesBasesVersion) {
  SKIP_WITHOUT(made("base-constructor-calls-do-something"));
  expectRunAsShown(experimentOf("base-constructor-calls-do-something"));
}

TEST(WhileBuilt, APureVirtualCallEndsTheProgramWithTheRuntimesMessage) {
  SKIP_WITHOUT(made("mama-constructor-calls-show"));
  const Outcome outcome = testsupport::run({variant("lineage_showing_from_constructor")},
                                           {.name = "PureVirtualCall", .input = "1\n"});
  EXPECT_EQ(outcome.out, kLineagePrompt);
#ifdef _LIBCPP_VERSION
  const char* const shown = "pure virtual call with libc++";
#else
  const char* const shown = "pure virtual call";
#endif
  EXPECT_EQ(outcome.out + outcome.err, joined(block(shown)));
  EXPECT_EQ(outcome.status, 128 + 6) << "SIGABRT";
}

TEST(Release, RunsTheDestructorsOfTheObjectsOwnClass) {
  SKIP_WITHOUT(made("announcing-destructors"));
  expectRunAsShown(experimentOf("announcing-destructors"));
}

TEST(MachineCode, IsWhatThePageShowsOfLineagesMainWithTheConstructorsInTheHeader) {
  SKIP_WITHOUT(kObjdump);
  SKIP_WITHOUT(kGpp);
  SKIP_WITHOUT(kLikeDefault);
  SKIP_WITHOUT(made("inline-constructors"));
  const Outcome outcome =
      experimentCommand("objdump inline-constructors", experimentOf("inline-constructors"));
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_EQ(asShownMachineCode(outcome.out), block("objdump inline-constructors")) << outcome.out;
}

}  // namespace
