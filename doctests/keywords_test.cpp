// Keeps what the lessons show of the compilers' words true: each snippet gets exactly the errors
// and warnings shown, and none once corrected, and each compiler message is what g++ and clang++
// write.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "lessons.h"
#include "pages.h"
#include "replay.h"
#include "test_tree.h"
#include "tools.h"

namespace {

using lessons::Block;
using testsupport::joined;
using testsupport::Lines;
using testsupport::Outcome;

constexpr std::string_view kCompilers[] = {"g++", "clang++"};

// The compiler named `name`, as the lessons' commands find it.
testsupport::Prerequisite compilerTool(std::string_view name) {
  return lessons::compilerAsShown(std::string(name));
}

// The lines of a diagnostics block that it gives for `compiler`: each line of the block names its
// compiler, then says what that compiler writes.
Lines diagnosticsFor(const Lines& shown, std::string_view compiler) {
  Lines lines;
  for (const std::string& line : shown) {
    const std::size_t nameEnd = line.find(' ');
    const std::string name = line.substr(0, nameEnd);
    if (std::find(std::begin(kCompilers), std::end(kCompilers), name) == std::end(kCompilers)) {
      ADD_FAILURE() << "a line of diagnostics names no compiler of the lessons: " << line;
    } else if (name == compiler) {
      lines.push_back(line.substr(line.find_first_not_of(' ', nameEnd)));
    }
  }
  return lines;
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
// whose name the lesson gives, not at a line of the snippet.
TEST_F(UniquePointers, ToMamaStopAtMamasProtectedDestructor) {
  SKIP_WITHOUT(eitherCompiler());
  const Block& command = lessons::shownBlock("command unique_mama");
  const Lines& diagnostics = lessons::shown("diagnostics unique_mama");
  static const std::regex kInHeader(R"(^(\S+):\d+:\d+: ((error|warning): .*)$)");
  for (const std::string_view compiler : kCompilers) {
    if (compilerTool(compiler).path.empty()) continue;
    const Outcome outcome = testsupport::runAsShown(commandFor(command, compiler));
    EXPECT_NE(outcome.status, 0) << compiler << "\n" << outcome.out;
    Lines said;
    for (const std::string& line : testsupport::linesOf(outcome.out)) {
      std::smatch match;
      if (!std::regex_match(line, match, kInHeader)) continue;
      EXPECT_TRUE(match[1].str().ends_with("/bits/unique_ptr.h")) << compiler << ": " << line;
      said.push_back(match[2]);
    }
    EXPECT_EQ(said, diagnosticsFor(diagnostics, compiler)) << compiler << "\n" << outcome.out;
  }
}

class SnippetFiles : public testing::Test {};

// Each snippet that a lesson shows is a file of docs/lessons/snippets/ byte for byte, which the
// lesson's command compiles, and each file there is shown once, or linked where it is too long to
// show.
TEST_F(SnippetFiles, AreWhatTheLessonsShow) {
  std::map<std::string, int> shownTimes;
  for (const auto& entry :
       std::filesystem::directory_iterator(SOURCE_DIR "/docs/lessons/snippets")) {
    shownTimes[entry.path().filename().string()] = 0;
  }
  ASSERT_FALSE(shownTimes.empty());
  for (const Block& block : lessons::markedBlocksOfKind("snippet")) {
    const std::string text = joined(block.lines);
    int files = 0;
    for (auto& [file, times] : shownTimes) {
      if (testsupport::contentsOf(SOURCE_DIR "/docs/lessons/snippets/" + file) != text) continue;
      ++files;
      ++times;
    }
    EXPECT_EQ(files, 1) << block.where() << " shows no file of docs/lessons/snippets/, or two";
  }
  std::string lessons;
  for (const std::string& page : testsupport::pagesOf(SOURCE_DIR "/docs/lessons")) {
    lessons += testsupport::contentsOf(page);
  }
  for (const auto& [file, times] : shownTimes) {
    // A lesson links a snippet as snippets/FILE, an aside as ../snippets/FILE.
    const bool linked = lessons.find("](snippets/" + file + ")") != std::string::npos ||
                        lessons.find("](../snippets/" + file + ")") != std::string::npos;
    EXPECT_TRUE(times == 1 || (times == 0 && linked))
        << "docs/lessons/snippets/" << file << " is shown " << times
        << " times, and a file that no lesson shows must be linked";
  }
}

class Exercises : public testing::Test {};

// Without override, the mistake of override_mismatch.cpp is legal: clang++ warns of it, g++ not.
TEST_F(Exercises, OnlyClangWarnsOfAShowThatHidesMamasWithoutOverride) {
  const Block& command = lessons::shownBlock("command exercise override");
  const std::string& answer = joined(lessons::shown("output exercise override"));
  for (const std::string_view compiler : kCompilers) {
    SKIP_WITHOUT(compilerTool(compiler));
    const Outcome outcome = testsupport::runAsShown(
        lessons::replaced(joined(command.lines), {{"clang++ ", std::string(compiler) + " "}}));
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_EQ(outcome.out, compiler == "clang++" ? answer : "") << compiler;
  }
}

class Sanitizer : public testing::Test {};

// UndefinedBehaviorSanitizer reports the static_cast to a class that the object does not have, in
// the same words under g++ and clang++, after dynamic_cast has given a null pointer.
TEST_F(Sanitizer, ReportsTheWrongCastDownWhereDynamicCastGivesANullPointer) {
  SKIP_WITHOUT(eitherCompiler());
  const Block& command = lessons::shownBlock("command wrong_downcast");
  const std::string program = testsupport::scratch("wrong_downcast");
  for (const std::string_view compiler : kCompilers) {
    if (compilerTool(compiler).path.empty()) continue;
    const Outcome outcome = testsupport::runAsShown(
        lessons::replaced(joined(command.lines), {{"g++ ", std::string(compiler) + " "},
                                                  {"-o /tmp/wrong_downcast", "-o " + program},
                                                  {"&& /tmp/wrong_downcast", "&& " + program}}));
    EXPECT_EQ(outcome.status, 0) << compiler << "\n" << outcome.out;
    SCOPED_TRACE(std::string(compiler));
    lessons::expectExcerptShows("excerpt wrong_downcast", testsupport::asShown(outcome.out));
    std::filesystem::remove(program);
  }
}

}  // namespace
