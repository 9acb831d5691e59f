// Keeps the lessons' experiments true: each patch applies as its lesson shows, with git and with
// patch, changes only the files that its lesson names, builds in a learner's own tree, and gives
// the runs, reports and messages that the lesson shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base.h"
#include "lessons.h"
#include "pages.h"
#include "replay.h"
#include "test_tree.h"
#include "tools.h"

namespace {

using lessons::Block;
using lessons::Experiment;
using lessons::experimentOf;
using lessons::sectionUpTo;
using lessons::shown;
using lessons::shownBlock;
using lessons::variantOf;
using testsupport::joined;
using testsupport::Lines;
using testsupport::Outcome;

bool isApply(const Block& block) {
  return lessons::isCommand(block) && block.lines.size() == 2 &&
         block.lines[0].starts_with("git apply docs/") &&
         block.lines[1] == "cmake --build build/default";
}

bool isRevert(const Block& block) {
  return lessons::isCommand(block) && block.lines.size() == 2 &&
         block.lines[0].starts_with("git apply -R docs/") &&
         block.lines[1] == "cmake --build build/default";
}

bool isApplyWithoutGit(const Block& block) {
  return lessons::isCommand(block) && !block.lines.empty() &&
         block.lines[0].starts_with("patch -p1 ");
}

// The files of a folder, by their paths relative to it, with what each holds.
std::map<std::string, std::string> filesIn(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[entry.path().lexically_relative(folder).string()] =
          testsupport::contentsOf(entry.path().string());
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

// The text without the blanks at its start and its end.
std::string trimmed(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The code spans of a page's prose, outside its blocks, from the heading above the line `from` down
// to the line `to`, where a lesson says what its experiment changes.
std::vector<std::string> codeSpansOf(const std::string& page, int from, int to) {
  static const std::regex kSpan("`([^`]+)`");
  const Lines lines = testsupport::linesOf(testsupport::contentsOf(page));
  std::string prose;
  bool inBlock = false;
  for (int at = 0; at + 1 < to && at < static_cast<int>(lines.size()); ++at) {
    const std::string& line = lines[at];
    if (inBlock || line.starts_with("```")) {
      inBlock = inBlock ? line != "```" : true;
      continue;
    }
    if (line.starts_with("#") && at + 1 < from) prose.clear();
    prose.append(line).append(" ");
  }
  std::vector<std::string> spans;
  for (auto span = std::sregex_iterator(prose.begin(), prose.end(), kSpan);
       span != std::sregex_iterator(); ++span) {
    spans.push_back((*span)[1]);
  }
  return spans;
}

// A line of C++ as its tokens: string literals, names (a destructor's with its ~), and the rest.
std::vector<std::string> tokensOf(const std::string& code) {
  static const std::regex kToken(R"("(?:[^"\\]|\\.)*"|[A-Za-z_~]\w*|::|->|\S)");
  std::vector<std::string> tokens;
  for (auto token = std::sregex_iterator(code.begin(), code.end(), kToken);
       token != std::sregex_iterator(); ++token) {
    tokens.push_back((*token)[0]);
  }
  return tokens;
}

bool isName(const std::string& token) {
  return !token.empty() && (std::isalpha(static_cast<unsigned char>(token[0])) != 0 ||
                            token[0] == '_' || token[0] == '~');
}

// What a line of code declares, defines or calls: the name before its first parenthesis, alone and
// with its qualifiers, as "~Child" and "Child::~Child", or else its first name.
std::pair<std::string, std::string> subjectOf(const std::string& code) {
  const std::vector<std::string> tokens = tokensOf(code);
  for (std::size_t at = 1; at < tokens.size(); ++at) {
    if (tokens[at] != "(" || !isName(tokens[at - 1])) continue;
    std::string qualified = tokens[at - 1];
    for (std::size_t name = at - 1; name >= 2 && tokens[name - 1] == "::"; name -= 2) {
      qualified.insert(0, tokens[name - 2] + "::");
    }
    return {tokens[at - 1], qualified};
  }
  const auto first = std::find_if(tokens.begin(), tokens.end(), isName);
  return first == tokens.end() ? std::pair<std::string, std::string>{} : std::pair{*first, *first};
}

// Whether a lesson's code spans account for a line that its patch adds or removes: a span is the
// line's code, or names what the line declares, defines or calls (as `~Child`, `Child::show` or
// `Base::Base()`), or is a word that the line changes in the line that takes its place (as
// `virtual` in `virtual ~Base();` made `~Base();`).
bool accountsFor(const std::vector<std::string>& spans, const std::string& line,
                 const std::string& replaced) {
  static const std::regex kCallOrEnd(R"((\(\))?;?$)");
  const std::string code = trimmed(line);
  const std::pair<std::string, std::string> subject = subjectOf(code);
  const std::string& name = subject.first;
  const std::string& qualified = subject.second;
  std::set<std::string> changed;
  if (!replaced.empty()) {
    const std::vector<std::string> before = tokensOf(code);
    const std::vector<std::string> after = tokensOf(replaced);
    for (const auto& [from, other] : {std::pair{&before, &after}, std::pair{&after, &before}}) {
      for (const std::string& token : *from) {
        if (isName(token) && std::find(other->begin(), other->end(), token) == other->end()) {
          changed.insert(token);
        }
      }
    }
  }
  return std::any_of(spans.begin(), spans.end(), [&](const std::string& span) {
    const std::string named = std::regex_replace(trimmed(span), kCallOrEnd, "");
    return trimmed(span) == code || changed.contains(trimmed(span)) ||
           (!name.empty() &&
            (named == name || named == qualified ||
             (named.find("::") != std::string::npos && qualified.ends_with(named))));
  });
}

// Whether a line of a patch is code: neither blank nor a comment.
bool isCode(const std::string& line) {
  const std::string code = trimmed(line);
  return !code.empty() && !code.starts_with("//") &&
         std::any_of(code.begin(), code.end(),
                     [](char each) { return std::isalpha(static_cast<unsigned char>(each)) != 0; });
}

// Adds to `unaccounted` each line of `side`, marked `mark`, that the spans do not account for, and
// that is not moved from a line of `other`, the lines on the other side of the same change.
void addUnaccounted(const Lines& side, const Lines& other, const std::string& mark,
                    const std::vector<std::string>& spans, Lines& unaccounted) {
  for (std::size_t at = 0; at < side.size(); ++at) {
    const std::string code = trimmed(side[at]);
    const bool moved = std::any_of(other.begin(), other.end(), [&](const std::string& line) {
      return line.find(code) != std::string::npos;
    });
    const std::string replaced = at < other.size() ? trimmed(other[at]) : "";
    if (!moved && !accountsFor(spans, code, replaced)) unaccounted.push_back(mark + code);
  }
}

// The lines of a patch that add or remove code, but blank lines, comments and lines moved within
// their change, that the lesson's code spans do not account for; a change is a run of removed and
// added lines, whose Nth removed line the Nth added one replaces.
Lines unaccountedLines(const std::string& patch, const std::vector<std::string>& spans) {
  Lines unaccounted;
  Lines removed;
  Lines added;
  const auto judge = [&] {
    addUnaccounted(removed, added, "-", spans, unaccounted);
    addUnaccounted(added, removed, "+", spans, unaccounted);
    removed.clear();
    added.clear();
  };
  for (const std::string& line : testsupport::linesOf(patch)) {
    if (line.starts_with("-") && !line.starts_with("---")) {
      if (isCode(line.substr(1))) removed.push_back(line.substr(1));
    } else if (line.starts_with("+") && !line.starts_with("+++")) {
      if (isCode(line.substr(1))) added.push_back(line.substr(1));
    } else {
      judge();
    }
  }
  judge();
  return unaccounted;
}

// A patch's lines, the code spans of its lesson, and the lines that those spans leave unaccounted.
struct AccountedPatch {
  const char* name;
  std::string patch;
  std::vector<std::string> spans;
  Lines unaccounted;

  friend void PrintTo(const AccountedPatch& accounted, std::ostream* os) { *os << accounted.name; }
};

class AccountedPatches : public testing::TestWithParam<AccountedPatch> {};

TEST_P(AccountedPatches, LeaveUnaccountedOnlyTheLinesThatNoSpanNames) {
  EXPECT_EQ(unaccountedLines(GetParam().patch, GetParam().spans), GetParam().unaccounted);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, AccountedPatches,
    testing::Values(
        AccountedPatch{"AWordTakenOff", "-  virtual ~Base();\n+  ~Base();\n", {"virtual"}, {}},
        AccountedPatch{"ALineDeletedBesideIt",
                       "-  virtual ~Base();\n+  ~Base();\n-  Base(const Base&) = delete;\n",
                       {"virtual", "Base*", "~Base() called "},
                       {"-Base(const Base&) = delete;"}},
        AccountedPatch{"AFunctionByItsQualifiedName",
                       "-void Child::show() { std::cout << \"Child1\" << std::endl; }\n-\n",
                       {"Child::show"},
                       {}},
        AccountedPatch{"ADestructorOfAnotherClass",
                       "+  ~Child();\n+  ~GrandChild();\n",
                       {"~Child"},
                       {"+~GrandChild();"}},
        AccountedPatch{"ALineMovedAndAComment",
                       "-Base::Base() { std::cout << \"x\"; }\n+Base::Base() {\n+  std::cout << "
                       "\"x\";\n+  // Why.\n+  doSomething();\n+}\n",
                       {"Base::Base()", "doSomething();"},
                       {}},
        AccountedPatch{"ACallThatNoSpanNames",
                       "-Base::Base() { std::cout << \"x\"; }\n+Base::Base() {\n+  std::cout << "
                       "\"x\";\n+  doSomething();\n+}\n",
                       {"Base::Base()", "Derived::doSomething"},
                       {"+doSomething();"}}),
    testing::PrintToStringParamName());

class Patches : public testing::TestWithParam<Experiment> {};

// The one test that fails when a patch no longer applies, as the learner's git apply and patch
// make it, when the lesson shows it otherwise than the file holds it, or when it changes another
// file than the list and its lesson name.
TEST_P(Patches, ApplyAsTheirLessonShows) {
  const Experiment& experiment = GetParam();
  const Block& patch = shownBlock("patch " + experiment.patch);
  const Block& apply = shownBlock("apply " + experiment.patch);
  const Block& revert = shownBlock("revert " + experiment.patch);
  const Block& withoutGit = shownBlock("apply without git");
  EXPECT_TRUE(lessons::isPatch(patch)) << patch.where();
  EXPECT_TRUE(isApply(apply)) << apply.where();
  EXPECT_TRUE(isRevert(revert)) << revert.where();
  EXPECT_TRUE(isApplyWithoutGit(withoutGit)) << withoutGit.where();
  const std::string patchFile = lessons::patchFileOf(experiment);
  EXPECT_EQ(joined(patch.lines), testsupport::contentsOf(patchFile))
      << patch.where() << " shows " << patchFile << " otherwise than the file holds it";
  EXPECT_EQ(apply.lines[0], "git apply docs/experiments/" + experiment.patch + ".patch");
  EXPECT_EQ(revert.lines[0], "git apply -R docs/experiments/" + experiment.patch + ".patch");
  lessons::expectChangesExactly(testsupport::contentsOf(patchFile), experiment.files, patchFile);
  for (const std::string& file : experiment.files) {
    EXPECT_NE(sectionUpTo(apply).find(file), std::string::npos)
        << apply.where() << ": the lesson does not say, before it applies the experiment, that it "
        << "edits " << file;
  }
  EXPECT_EQ(unaccountedLines(
                testsupport::contentsOf(patchFile),
                codeSpansOf(patch.document,
                            patch.document == apply.document ? std::min(apply.line, patch.line)
                                                             : patch.line,
                            patch.line)),
            Lines{})
      << patch.where() << ": lines of the patch that the lesson, from the heading above its "
      << "experiment down to the patch, names in no code span";

  SKIP_WITHOUT((lessons::Prerequisite{std::string_view(PATCH_MISSING).empty() ? "patch" : "",
                                      PATCH_MISSING}));
  const std::string failed = EXPERIMENTS_DIR "/" + experiment.patch + ".failed";
  ASSERT_FALSE(std::filesystem::exists(failed))
      << "configure could not apply " << patchFile << " to a copy of the sources, and patch said:\n"
      << testsupport::contentsOf(failed);
  const std::map<std::string, std::string> patched = filesIn(lessons::patchedSourcesOf(experiment));
  ASSERT_FALSE(patched.empty());
  std::map<std::string, std::string> original;
  for (const auto& [path, text] : patched) {
    original[path] = testsupport::contentsOf(SOURCE_DIR "/" + path);
  }

  // Each way to apply and take out the patch, as the lesson shows it: git apply, and patch.
  const Lines withPatch =
      testsupport::masked(withoutGit.lines, std::regex(R"(docs/experiments/[a-z-]+\.patch)"),
                          "docs/experiments/" + experiment.patch + ".patch");
  ASSERT_EQ(withPatch.size(), 2U);
  const std::vector<std::pair<std::string, std::string>> ways{{apply.lines[0], revert.lines[0]},
                                                              {withPatch[0], withPatch[1]}};
  int walked = 0;
  for (const auto& [applying, reverting] : ways) {
    const std::string tool = applying.substr(0, applying.find(' '));
    // Each way needs its own tool, git or patch, whose Debian package has the same name.
    if (testsupport::findTool(tool, tool).path.empty()) continue;
    ++walked;
    // A tree of its own, outside any git work tree, where git apply would skip the files.
    std::string treeName = "experiment-";
    treeName.append(experiment.patch).append("-").append(tool);
    const std::filesystem::path tree = testsupport::scratch(treeName);
    std::filesystem::remove_all(tree);
    for (const auto& [path, text] : original) {
      std::filesystem::create_directories((tree / path).parent_path());
      std::ofstream(tree / path) << text;
    }
    std::filesystem::create_directories(tree / "docs/experiments");
    std::filesystem::copy_file(patchFile,
                               tree / "docs/experiments" / (experiment.patch + ".patch"));
    const Outcome applied = testsupport::runInShell(applying, tree.string());
    EXPECT_EQ(applied.status, 0) << applying << "\n" << applied.out;
    std::map<std::string, std::string> afterApplying = filesIn(tree);
    afterApplying.erase("docs/experiments/" + experiment.patch + ".patch");
    // What the tests build, from the copy that configure patched.
    expectFiles(afterApplying, patched, applying);
    const Outcome reverted = testsupport::runInShell(reverting, tree.string());
    EXPECT_EQ(reverted.status, 0) << reverting << "\n" << reverted.out;
    std::map<std::string, std::string> afterReverting = filesIn(tree);
    afterReverting.erase("docs/experiments/" + experiment.patch + ".patch");
    expectFiles(afterReverting, original, reverting);
    std::filesystem::remove_all(tree);
  }
  SKIP_WITHOUT((lessons::Prerequisite{walked > 0 ? "git or patch" : "",
                                      "neither git nor patch is on PATH (Debian: git, patch)"}));
}

INSTANTIATE_TEST_SUITE_P(Experiments, Patches, testing::ValuesIn(lessons::experiments()),
                         lessons::nameOf);

// The experiments whose program builds once the patch is applied.
std::vector<Experiment> linkingExperiments() {
  std::vector<Experiment> linking = lessons::experiments();
  std::erase_if(linking, [](const Experiment& experiment) { return !experiment.links; });
  return linking;
}

class InALearnersTree : public testing::TestWithParam<Experiment> {};

// A learner's way through the experiment, in a copy of the tree with its default build: the
// lesson's commands apply the patch and build, the program then runs as the lesson shows, and the
// lesson's commands take the patch out and build the programs again.
TEST_P(InALearnersTree, BuildsRunsAndTakesBackAsTheLessonShows) {
  SKIP_WITHOUT(lessons::learnersTools());
  const Experiment& experiment = GetParam();
  const Block& apply = shownBlock("apply " + experiment.patch);
  const Block& revert = shownBlock("revert " + experiment.patch);
  const lessons::LearnersTree tree(experiment.patch);
  ASSERT_EQ(tree.built().status, 0) << tree.built().out;
  const Outcome applied = tree.run(joined(apply.lines));
  ASSERT_EQ(applied.status, 0) << apply.where() << "\n" << applied.out;
  const std::string program =
      tree.path() + "/build/default/" + experiment.program + "/" + experiment.program;
  for (const Block& run : lessons::markedBlocksOfKind("run")) {
    if (run.with == experiment.patch) lessons::expectRunsOf(run, experiment.program, program);
  }
  const Outcome reverted = tree.run(joined(revert.lines));
  EXPECT_EQ(reverted.status, 0) << revert.where() << "\n" << reverted.out;
  for (const std::string& file : experiment.files) {
    EXPECT_EQ(testsupport::contentsOf(tree.path() + "/" + file),
              testsupport::contentsOf(SOURCE_DIR "/" + file))
        << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Experiments, InALearnersTree, testing::ValuesIn(linkingExperiments()),
                         lessons::nameOf);

class Builds : public testing::TestWithParam<Block> {};

// The runner of the builds that fail: in a learner's tree, the lesson's commands apply the
// experiment, whose build stops with the linker's words, shown with the tree's path as "...";
// each output that the lesson shows with the experiment applied is what its command prints in
// that tree, and taking the patch out makes the program link again.
TEST_P(Builds, StopAtTheLinkerAsTheLessonShows) {
  SKIP_WITHOUT(lessons::learnersTools());
  const Block& build = GetParam();
  const Experiment& experiment = lessons::experimentOf(build);
  EXPECT_FALSE(experiment.links) << build.where();
  const lessons::LearnersTree tree(experiment.patch);
  ASSERT_EQ(tree.built().status, 0) << tree.built().out;
  const Outcome applied = tree.run(joined(shownBlock("apply " + experiment.patch).lines));
  EXPECT_NE(applied.status, 0) << applied.out;
  SCOPED_TRACE(build.where() + ": the block marked " + build.key);
  testsupport::expectExcerpt(build.lines, testsupport::masked(testsupport::linesOf(applied.out),
                                                              std::regex(tree.path()), "..."));
  for (const Block& output : lessons::markedBlocksOfKind("output")) {
    if (output.with != experiment.patch) continue;
    const Block& command = shownBlock("command " + output.name());
    if (!command.with.empty()) continue;
    lessons::expectShows(output, tree.run(joined(command.lines)).out);
  }
  const Outcome reverted = tree.run(joined(shownBlock("revert " + experiment.patch).lines));
  EXPECT_EQ(reverted.status, 0) << reverted.out;
}

INSTANTIATE_TEST_SUITE_P(Blocks, Builds, testing::ValuesIn(lessons::markedBlocksOfKind("build")),
                         lessons::testNameOf);

// Each experiment shows what it does: a block of the lessons runs, builds or prints with it
// applied, as its marker says.
TEST(Experiments, EachShowsABlockWithItApplied) {
  for (const Experiment& experiment : lessons::experiments()) {
    const std::vector<Block>& blocks = lessons::markedBlocks();
    EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(),
                            [&](const Block& block) { return block.with == experiment.patch; }))
        << "no block of the lessons is marked \"; with " << experiment.patch << "\"";
  }
}

TEST(Experiments, EachPatchOfTheFolderIsListedAndEachListedOneIsAPatch) {
  std::set<std::string> patches;
  for (const auto& entry : std::filesystem::directory_iterator(SOURCE_DIR "/docs/experiments")) {
    const std::string name = entry.path().filename().string();
    // The folder's own build: the list, the CMake that reads it, and the ASan variant's flush.
    if (name == "CMakeLists.txt" || name == "experiments.txt" || name == "flush_each_write.cpp") {
      continue;
    }
    EXPECT_EQ(entry.path().extension(), ".patch") << entry.path();
    patches.insert(entry.path().stem().string());
  }
  std::set<std::string> listed;
  for (const Experiment& experiment : lessons::experiments()) {
    EXPECT_TRUE(listed.insert(experiment.patch).second) << experiment.patch << " is listed twice";
    EXPECT_TRUE(experiment.program == "teardown" || experiment.program == "lineage")
        << experiment.patch;
    EXPECT_FALSE(experiment.files.empty()) << experiment.patch;
  }
  EXPECT_EQ(patches, listed);
}

class WithoutVirtual : public testing::Test {};

// The report that the lesson shows, which Blocks/Commands.* holds to memcheck's, loses Derived's
// buffer, of the size that teardown gives it.
TEST_F(WithoutVirtual, LosesTheBufferUnderMemcheck) {
  const Lines& report = shown("excerpt memcheck");
  const std::string lost =
      "   definitely lost: " + std::to_string(Derived::kBufferBytes) + " bytes in 1 blocks";
  EXPECT_NE(std::find(report.begin(), report.end(), lost), report.end()) << lost;
}

// The sanitized variant, which the tests build beside the others, run by the path that the aside
// shows: the one that the test preset's build gives it.
TEST_F(WithoutVirtual, DeletesTheWrongTypeUnderAddressSanitizerAfterItsOwnLines) {
  const Experiment& experiment = experimentOf(shownBlock("command memcheck"));
  SKIP_WITHOUT(variantOf(experiment));
  SKIP_WITHOUT(
      (lessons::Prerequisite{std::string_view(ASAN_MISSING).empty() ? "asan" : "", ASAN_MISSING}));
  const std::string program = EXPERIMENTS_DIR "/" + experiment.patch + "/teardown-asan";
  const std::string shownPath =
      "./build/test/" + std::filesystem::path(program).lexically_relative(BUILD_DIR).string();
  const Block& command = shownBlock("command address sanitizer");
  ASSERT_NE(joined(command.lines).find(shownPath), std::string::npos)
      << command.where() << " does not run " << shownPath;
  const Outcome outcome = testsupport::runInShell(
      lessons::replaced(joined(command.lines), {{shownPath, program}}), SOURCE_DIR);
  EXPECT_NE(outcome.status, 0) << outcome.out;
  lessons::expectExcerptShows("excerpt address sanitizer", testsupport::asShown(outcome.out));
}

// A learner's tree with the destructors that announce themselves applied: a copy of lineage's
// patched sources and of the snippets, in a scratch folder of its own, where lesson 2's commands
// run with clang++ in place of the g++ that they name, and the scratch folder in place of /tmp.
// Blocks/Commands.* runs them as typed, with g++; where clang++ is missing, g++ runs them here, for
// what they leave in the copy.
class OneLevelDown : public testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const Experiment& experiment = experimentOf(shownBlock("command run delete_through_child"));
    SKIP_WITHOUT(variantOf(experiment));
    compiler_ = lessons::compilerAsShown("clang++");
    if (compiler_.path.empty()) compiler_ = lessons::compilerAsShown("g++");
    SKIP_WITHOUT((compiler_.path.empty() ? lessons::Prerequisite{"",
                                                                 "neither g++ nor clang++ is on "
                                                                 "PATH (Debian: g++, clang)"}
                                         : compiler_));
    tree_ = testsupport::scratch("one-level-down");
    fs::remove_all(tree_);
    fs::create_directories(tree_ + "/docs/lessons");
    fs::copy(lessons::patchedSourcesOf(experiment), tree_, fs::copy_options::recursive);
    fs::copy(SOURCE_DIR "/docs/lessons/snippets", tree_ + "/docs/lessons/snippets",
             fs::copy_options::recursive);
  }

  void TearDown() override {
    if (!tree_.empty()) std::filesystem::remove_all(tree_);
  }

  // Expects the block marked `command` to print the block marked `printed` with the fixture's
  // compiler.
  void expectPrints(std::string_view command, std::string_view printed) const {
    const std::string typed = std::regex_replace(
        lessons::replaced(joined(shown(command)), {{"g++ ", compiler_.path + " "}}),
        std::regex("/tmp/"), tree_ + "/");
    const Outcome outcome = testsupport::runInShell(typed, tree_);
    EXPECT_EQ(outcome.status, 0) << typed << "\n" << outcome.out;
    lessons::expectShows(printed, outcome.out);
  }

  // What the copy's file at `path`, from the top of the tree, holds.
  std::string contentsOf(const std::string& path) const {
    return testsupport::contentsOf(tree_ + "/" + path);
  }

 private:
  lessons::Prerequisite compiler_;
  std::string tree_;
};

TEST_F(OneLevelDown, DeletingAGrandChildThroughAChildRunsChildsDestructorAlone) {
  expectPrints("command run delete_through_child", "output run delete_through_child");
}

// The mend puts virtual before ~Child, and the same command takes it out, so that the experiment
// can be taken out again as the lesson shows.
TEST_F(OneLevelDown, AVirtualChildDestructorRunsGrandChildsFirst) {
  const std::string header = contentsOf("lineage/mama.h");
  expectPrints("command mend delete_through_child", "output mend delete_through_child");
  EXPECT_EQ(contentsOf("lineage/mama.h"), header);
}

TEST_F(OneLevelDown, ASharedPointerToMamaMadeByMakeSharedDestroysAChildAsAChild) {
  expectPrints("command run shared_mama", "output run shared_mama");
}

class PureVirtualCall : public testing::Test {};

// The program ends with the runtime's message and an abort, with libstdc++ and with libc++ alike:
// each run that the lessons show, which Blocks/Commands.* holds to the run of its library, starts
// with the program's prompt and ends with the shell's "Aborted" and the status of SIGABRT.
TEST_F(PureVirtualCall, EndsTheProgramWithTheRuntimesMessage) {
  const Experiment& experiment = experimentOf(shownBlock("command pure virtual call"));
  const Lines ending{"Aborted", std::to_string(128 + 6)};
  for (const char* key : {"output pure virtual call", "output pure virtual call: libc++"}) {
    const Lines& run = shown(key);
    ASSERT_GE(run.size(), 3U) << key;
    EXPECT_TRUE(run.front().starts_with(lessons::promptOf(experiment.program)))
        << key << ": " << run.front();
    EXPECT_EQ(Lines(run.end() - 2, run.end()), ending) << key;
  }
}

// What a form of the call in Mama's constructor does once built: "aborts" when it goes through the
// table to the runtime's pure virtual call, "does not link" when it calls Mama::show itself.
std::string whatTheCallDoes(const std::string& compiler, const std::string& call,
                            const std::string& optimisation) {
  const std::string folder = testsupport::scratch("pure-virtual-call");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string sources =
      lessons::patchedSourcesOf(experimentOf(shownBlock("command pure virtual call"))) + "/lineage";
  std::string header = testsupport::contentsOf(sources + "/mama.h");
  const std::string patched = "self->show();";
  header.replace(header.find(patched), patched.size(), call);
  std::ofstream(folder + "/mama.h") << header;
  std::filesystem::copy_file(sources + "/mama.cpp", folder + "/mama.cpp");
  std::ofstream(folder + "/main.cpp") << "#include \"mama.h\"\n\nint main() { Child child; }\n";
  const Outcome built = testsupport::runInShell(
      compiler + " -std=c++20 " + optimisation + " -w -o program main.cpp mama.cpp", folder);
  std::string does;
  if (built.status != 0) {
    EXPECT_NE(built.out.find("undefined reference to `Mama::show()'"), std::string::npos)
        << built.out;
    does = "does not link";
  } else {
    const Outcome ran = testsupport::runInShell("ulimit -c 0; ./program; echo $?", folder);
    EXPECT_NE(ran.out.find("pure virtual method called"), std::string::npos) << ran.out;
    if (ran.out.ends_with("\n134\n")) does = "aborts";
  }
  std::filesystem::remove_all(folder);
  return does;
}

// Each form of the call in Mama's constructor that the table of lesson 5 names, with each compiler
// that it names, built at -O0 and at -O2, does what its cell says.
TEST_F(PureVirtualCall, InEachFormDoesWhatTheLessonsTableSays) {
  SKIP_WITHOUT(variantOf(experimentOf(shownBlock("command pure virtual call"))));
  const Lines page = testsupport::linesOf(
      testsupport::contentsOf(lessons::pathOf("docs/lessons/5-construction-and-destruction.md")));
  static const std::regex kHeader(
      R"(^\| the call in `Mama\(\)` \| (\S+) (\d+) \| (\S+) (\d+) \|$)");
  static const std::regex kRow(R"(^\| (.+) \| ([a-z ]+) \| ([a-z ]+) \|$)");
  static const std::regex kCall("`([^`]+)`");
  const auto header = std::find_if(page.begin(), page.end(), [](const std::string& line) {
    return std::regex_match(line, kHeader);
  });
  ASSERT_NE(header, page.end()) << "the lesson shows no table of the forms of the call";
  std::smatch compilers;
  std::regex_match(*header, compilers, kHeader);
  const std::string names[] = {compilers[1], compilers[3]};
  const std::string versions[] = {compilers[2], compilers[4]};
  for (int at = 0; at < 2; ++at) {
    SKIP_WITHOUT(lessons::lessonsVersion(names[at], versions[at]));
  }
  std::set<std::string> calls;
  for (auto row = header + 2; row != page.end() && row->starts_with("|"); ++row) {
    std::smatch cells;
    ASSERT_TRUE(std::regex_match(*row, cells, kRow)) << *row;
    const std::string first = cells[1];
    for (auto call = std::sregex_iterator(first.begin(), first.end(), kCall);
         call != std::sregex_iterator(); ++call) {
      calls.insert((*call)[1]);
      for (int at = 0; at < 2; ++at) {
        for (const char* optimisation : {"-O0", "-O2"}) {
          EXPECT_EQ(whatTheCallDoes(names[at], (*call)[1], optimisation), cells[2 + at].str())
              << (*call)[1] << " with " << names[at] << " " << optimisation;
        }
      }
    }
  }
  // The table names the pointer's call that the experiment makes, the call unqualified, and the
  // call by name.
  EXPECT_EQ(calls,
            (std::set<std::string>{"self->show();", "show();", "this->show();", "Mama::show();"}));
}

}  // namespace
