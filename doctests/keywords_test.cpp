// Keeps true what the lessons say of the compilers' words beyond what the runners of the blocks
// check: each snippet compiles cleanly once corrected, a std::unique_ptr<Mama> fails in the
// library's header, each snippet file is shown or linked, and the compiler that a command does not
// name says what the lesson says it does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include "lessons.h"
#include "pages.h"
#include "replay.h"
#include "test_tree.h"
#include "tools.h"

namespace {

using lessons::Block;
using testsupport::joined;
using testsupport::Outcome;

constexpr std::string_view kCompilers[] = {"g++", "clang++"};

// The compiler named `name`, as the lessons' commands find it.
testsupport::Prerequisite compilerTool(std::string_view name) {
  return lessons::compilerAsShown(std::string(name));
}

// g++, or else clang++, for the tests that compile with each of the two that PATH holds.
testsupport::Prerequisite eitherCompiler() {
  testsupport::Prerequisite gpp = compilerTool("g++");
  return gpp.path.empty() ? compilerTool("clang++") : gpp;
}

// A snippet of the lessons, which its mistake stops from compiling cleanly.
struct Snippet {
  const char* name;  // the snippet's name, by which its blocks are marked
  const char* mistake;
  const char* correction;  // what makes it compile without a warning, in place of the mistake

  friend void PrintTo(const Snippet& snippet, std::ostream* os) { *os << snippet.name; }
};

class Corrections : public testing::TestWithParam<Snippet> {};

// The snippet's command, with `compiler` in place of the g++ that it runs.
std::string commandFor(const Block& command, std::string_view compiler) {
  return lessons::replaced(joined(command.lines), {{"g++ ", std::string(compiler) + " "}});
}

TEST_P(Corrections, LeaveEachSnippetWithoutAWarning) {
  SKIP_WITHOUT(eitherCompiler());
  const Block& command = lessons::shownBlock("command " + std::string(GetParam().name));
  std::string source = joined(lessons::shown("snippet " + std::string(GetParam().name)));
  const std::string_view mistake = GetParam().mistake;
  const std::size_t at = source.find(mistake);
  ASSERT_NE(at, std::string::npos) << "the snippet shows no " << mistake;
  ASSERT_EQ(at, source.rfind(mistake)) << "the snippet shows " << mistake << " twice";
  source.replace(at, mistake.size(), GetParam().correction);
  const std::string corrected = testsupport::scratch(std::string(GetParam().name) + ".cpp");
  std::ofstream(corrected) << source;
  static const std::regex kSnippetFile(R"(docs/lessons/snippets/\w+\.cpp)");
  for (const std::string_view compiler : kCompilers) {
    if (compilerTool(compiler).path.empty()) continue;
    const Outcome outcome = testsupport::runAsShown(
        std::regex_replace(commandFor(command, compiler), kSnippetFile, corrected));
    EXPECT_EQ(outcome.status, 0) << compiler << "\n" << outcome.out;
    EXPECT_EQ(outcome.out, "") << compiler;
  }
  std::filesystem::remove(corrected);
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, Corrections,
    testing::Values(Snippet{"new_mama", "new Mama", "new Child"},
                    Snippet{"delete_through_mama", "void release(Mama* mama) { delete mama; }",
                            "void release(GrandChild* grandChild) { delete grandChild; }"},
                    Snippet{"override_mismatch", "show() const override", "show() override"},
                    Snippet{"derive_from_grandchild", "public GrandChild", "public Child"},
                    Snippet{"slicing", "Base copy = derived;", "Base& copy = derived;"},
                    Snippet{"delete_through_child", "Child* child", "GrandChild* child"}),
    testing::PrintToStringParamName());

class UniquePointers : public testing::Test {};

// The errors and warnings of a std::unique_ptr<Mama> stand at the delete of the library's header,
// whose name the lesson gives, not at a line of the snippet; Blocks/Diagnostics.* holds their words
// to the lesson's.
TEST_F(UniquePointers, ToMamaStopAtMamasProtectedDestructor) {
  SKIP_WITHOUT(eitherCompiler());
  const Block& command = lessons::shownBlock("command unique_mama");
  static const std::regex kPlaced(R"(^(\S+):\d+:\d+: (error|warning): .*$)");
  for (const std::string_view compiler : kCompilers) {
    if (compilerTool(compiler).path.empty()) continue;
    const Outcome outcome = testsupport::runAsShown(commandFor(command, compiler));
    int placed = 0;
    for (const std::string& line : testsupport::linesOf(outcome.out)) {
      std::smatch match;
      if (!std::regex_match(line, match, kPlaced)) continue;
      ++placed;
      EXPECT_TRUE(match[1].str().ends_with("/bits/unique_ptr.h")) << compiler << ": " << line;
    }
    EXPECT_GT(placed, 0) << compiler << " gives no error or warning:\n" << outcome.out;
  }
}

class SnippetFiles : public testing::Test {};

// Each file of docs/lessons/snippets/ is shown by the snippet block of its name, which
// Blocks/Snippets.* holds to the file byte for byte, or linked where it is too long to show.
TEST_F(SnippetFiles, AreWhatTheLessonsShow) {
  std::set<std::string> shownFiles;
  for (const Block& block : lessons::markedBlocksOfKind("snippet")) {
    shownFiles.insert(block.name() + ".cpp");
  }
  std::string lessons;
  for (const std::string& page : testsupport::pagesOf(SOURCE_DIR "/docs/lessons")) {
    lessons += testsupport::contentsOf(page);
  }
  int files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(SOURCE_DIR "/docs/lessons/snippets")) {
    ++files;
    const std::string file = entry.path().filename().string();
    // A lesson links a snippet as snippets/FILE, an aside as ../snippets/FILE.
    const bool linked = lessons.find("](snippets/" + file + ")") != std::string::npos ||
                        lessons.find("](../snippets/" + file + ")") != std::string::npos;
    EXPECT_TRUE(shownFiles.contains(file) || linked)
        << "docs/lessons/snippets/" << file
        << " is shown by no snippet block, and a file that no lesson shows must be linked";
  }
  EXPECT_GT(files, 0);
}

class Exercises : public testing::Test {};

// Without override, the mistake of override_mismatch.cpp is legal: clang++ warns of it, as
// Blocks/Commands.* holds the lesson's command to its output, and g++, in clang++'s place, says
// nothing.
TEST_F(Exercises, OnlyClangWarnsOfAShowThatHidesMamasWithoutOverride) {
  SKIP_WITHOUT(compilerTool("g++"));
  const Block& command = lessons::shownBlock("command exercise override");
  const Outcome outcome =
      testsupport::runAsShown(lessons::replaced(joined(command.lines), {{"clang++ ", "g++ "}}));
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_EQ(outcome.out, "");
}

class Sanitizer : public testing::Test {};

// UndefinedBehaviorSanitizer reports the static_cast to a class that the object does not have,
// after dynamic_cast has given a null pointer, in the same words under clang++ as under g++, with
// which Blocks/Commands.* runs the aside's command.
TEST_F(Sanitizer, ReportsTheWrongCastDownWhereDynamicCastGivesANullPointer) {
  SKIP_WITHOUT(compilerTool("clang++"));
  const Block& command = lessons::shownBlock("command wrong_downcast");
  const std::string program = testsupport::scratch("wrong_downcast");
  const Outcome outcome = testsupport::runAsShown(
      lessons::replaced(joined(command.lines), {{"g++ ", "clang++ "},
                                                {"-o /tmp/wrong_downcast", "-o " + program},
                                                {"&& /tmp/wrong_downcast", "&& " + program}}));
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  lessons::expectExcerptShows("excerpt wrong_downcast", testsupport::asShown(outcome.out));
  std::filesystem::remove(program);
}

}  // namespace
