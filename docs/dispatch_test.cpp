// Keeps docs/dispatch.md true: each of its checked blocks, the fenced block right after a line
// "<!-- checked: KEY -->", is compared with what the real compiler, programs and tools print.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base.h"
#include "mama.h"
#include "run.h"
#include "tools.h"
#include "transcripts.h"

namespace {

using testsupport::Outcome;
using Lines = std::vector<std::string>;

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
constexpr testsupport::Tool kShownCompiler{
    kCompiler.empty() ? "" : COMPILER,
    "the page shows what g++ and clang++ say, and this build's compiler is " COMPILER_ID};

// The compiler, for the test of the tables that it lays out.
constexpr testsupport::Tool kClassDumper{
    kCompiler == "g++" ? COMPILER : "",
    "the tables are g++'s class dump, and this build's compiler is " COMPILER_ID};

// teardown without a virtual destructor, built with AddressSanitizer.
constexpr testsupport::Tool kAsanVariant{WITHOUT_VIRTUAL_ASAN_PROGRAM,
                                         WITHOUT_VIRTUAL_ASAN_MISSING};

std::string contentsOf(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(file), {}};
}

Lines linesOf(const std::string& text) {
  Lines lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The page's checked blocks, by key.
std::map<std::string, Lines, std::less<>> checkedBlocks() {
  constexpr std::string_view kOpen = "<!-- checked: ";
  constexpr std::string_view kClose = " -->";
  std::map<std::string, Lines, std::less<>> blocks;
  const Lines page = linesOf(contentsOf(DISPATCH_PAGE));
  for (auto line = page.begin(); line != page.end(); ++line) {
    if (!line->starts_with(kOpen) || !line->ends_with(kClose)) continue;
    const std::string key = line->substr(kOpen.size(), line->size() - kOpen.size() - kClose.size());
    if (std::next(line) == page.end() || !std::next(line)->starts_with("```")) {
      throw std::runtime_error("no fenced block follows " + *line);
    }
    const auto first = std::next(line, 2);
    line = std::find(first, page.end(), "```");
    if (line == page.end()) throw std::runtime_error("the block of " + key + " does not end");
    if (!blocks.emplace(key, Lines(first, line)).second) {
      throw std::runtime_error("two blocks are checked as " + key);
    }
  }
  return blocks;
}

// The page's block that is checked as `key`.
const Lines& block(const std::string& key) {
  static const std::map<std::string, Lines, std::less<>> blocks = checkedBlocks();
  const auto found = blocks.find(key);
  if (found == blocks.end()) throw std::runtime_error("no block of the page is checked as " + key);
  return found->second;
}

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\n");
  return text;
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

// The errors and warnings that a compiler wrote about its standard input, without their place.
Lines diagnostics(const std::string& err) {
  static const std::regex kLocated(R"(<stdin>:\d+:\d+: ((fatal error|error|warning): .*))");
  Lines found;
  for (const std::string& line : linesOf(err)) {
    std::smatch match;
    if (std::regex_match(line, match, kLocated)) found.push_back(match[1]);
  }
  return found;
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

TEST(Page, LinksToFilesThatExist) {
  static const std::regex kLink(R"(\]\(([^)#:]+)\))");
  const std::string page = contentsOf(DISPATCH_PAGE);
  const std::filesystem::path folder = std::filesystem::path(DISPATCH_PAGE).parent_path();
  int links = 0;
  for (auto link = std::sregex_iterator(page.begin(), page.end(), kLink);
       link != std::sregex_iterator(); ++link) {
    ++links;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / (*link)[1].str())) << (*link)[1];
  }
  EXPECT_GT(links, 0);
}

// The lines of g++'s class dump that give the table of `name`, up to the blank line after them.
Lines tableOf(const Lines& dump, const char* name) {
  const auto first = std::find(dump.begin(), dump.end(), std::string("Vtable for ") + name);
  return {first, std::find(first, dump.end(), "")};
}

TEST(ClassDump, HoldsEachTableThatThePageShows) {
  SKIP_WITHOUT(kClassDumper);
  const Outcome dump = compile("#include \"base.h\"\n#include \"mama.h\"\n",
                               {"-fsyntax-only", "-fdump-lang-class=/dev/stdout"});
  ASSERT_EQ(dump.status, 0) << dump.err;
  const Lines lines = linesOf(dump.out);
  for (const char* name : {"Base", "Derived", "Mama", "Child", "GrandChild"}) {
    EXPECT_EQ(joined(tableOf(lines, name)), joined(block(std::string("vtable ") + name)));
  }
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
                    Snippet{"delete_through_mama", false, "delete mama;",
                            "delete static_cast<GrandChild*>(mama);"},
                    Snippet{"override_mismatch", false, "show() const override", "show() override"},
                    Snippet{"derive_from_grandchild", false, "public GrandChild", "public Child"},
                    Snippet{"delete_through_child", true, "Child* child", "GrandChild* child"}),
    testing::PrintToStringParamName());

TEST(WithoutVirtual, LeavesTheOverrideOfDerivedsDestructorNothingToOverride) {
  SKIP_WITHOUT(kShownCompiler);
  std::string header = contentsOf(TEARDOWN_INCLUDE_DIR "/base.h");
  const std::string_view declaration = "virtual ~Base();";
  const std::size_t at = header.find(declaration);
  ASSERT_NE(at, std::string::npos) << "base.h declares no " << declaration;
  ASSERT_EQ(at, header.rfind(declaration)) << "base.h declares " << declaration << " twice";
  header.erase(at, std::string_view("virtual ").size());
  const Outcome outcome = compile(header, {"-Wall", "-fsyntax-only"});
  EXPECT_NE(outcome.status, 0);
  EXPECT_EQ(diagnostics(outcome.err),
            shownForThisCompiler(block("diagnostics base_h_without_virtual")))
      << outcome.err;
}

TEST(WithoutVirtual, WritesNoLineOfDerivedsDestructor) {
  testsupport::expectTranscriptsMatch(DISPATCH_PAGE, "./build/test/docs/teardown_without_virtual",
                                      WITHOUT_VIRTUAL_PROGRAM, "Give 1 for derived; else Base: ");
}

// Whether a line of an excerpt shows a line of a report: in full, or up to its " ..." when it
// leaves out the end of the line.
bool shows(std::string_view reported, std::string_view excerpted) {
  if (excerpted.ends_with(" ...")) {
    return reported.starts_with(excerpted.substr(0, excerpted.size() - 3));
  }
  return reported == excerpted;
}

// Expects a tool's report to hold an excerpt of it: runs of lines that follow each other in the
// report, in order, with a line "..." between two runs for the lines left out. The process number
// that starts each line of the report, as "==1234==", is left out of the excerpt.
void expectExcerpt(const Lines& excerpt, const std::string& report) {
  static const std::regex kProcessNumber("^==[0-9]+== ?");
  Lines reported;
  for (const std::string& line : linesOf(report)) {
    reported.push_back(std::regex_replace(line, kProcessNumber, ""));
  }
  ASSERT_FALSE(excerpt.empty());
  auto from = reported.begin();
  for (auto part = excerpt.begin();; ++part) {
    const auto partEnd = std::find(part, excerpt.end(), "...");
    if (part != partEnd) {
      const auto found = std::search(from, reported.end(), part, partEnd, shows);
      ASSERT_NE(found, reported.end())
          << "the report does not hold, after the lines found before:\n"
          << joined(Lines(part, partEnd)) << "The report:\n"
          << report;
      from = found + (partEnd - part);
    }
    if (partEnd == excerpt.end()) return;
    part = partEnd;
  }
}

TEST(WithoutVirtual, LosesTheBufferUnderMemcheck) {
  SKIP_WITHOUT(testsupport::kValgrind);
  const Outcome outcome = testsupport::run(
      {std::string(testsupport::kValgrind.path), "--leak-check=full", WITHOUT_VIRTUAL_PROGRAM},
      {.name = "Memcheck", .input = "1\n"});
  expectExcerpt(block("memcheck"), outcome.err);
}

TEST(WithoutVirtual, DeletesTheWrongTypeUnderAddressSanitizer) {
  SKIP_WITHOUT(kAsanVariant);
  const Outcome outcome = testsupport::run({std::string(kAsanVariant.path)},
                                           {.name = "AddressSanitizer", .input = "1\n"});
  expectExcerpt(block("address sanitizer"), outcome.err);
}

}  // namespace
