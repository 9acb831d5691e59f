#ifndef DOCS_LESSONS_H
#define DOCS_LESSONS_H

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pages.h"
#include "process.h"
#include "replay.h"
#include "tools.h"

// What the tests of the pages share: the marked blocks of every page, found by their keys, the
// experiments' list, and the tools and builds that the pages' commands need.
namespace lessons {

using testsupport::Block;
using testsupport::Lines;
using testsupport::Outcome;
using testsupport::Prerequisite;

// Every marked block of every page of the tree, in the pages' order.
const std::vector<Block>& markedBlocks();

// The marked blocks of one kind, as "command", in the pages' order.
std::vector<Block> markedBlocksOfKind(std::string_view kind);

// A block as a test's name: its key with each run of other characters than letters and digits
// made one "_".
std::string testNameOf(const testing::TestParamInfo<Block>& block);

// What is wrong with the markers of `blocks`, the blocks of some pages, one line each, naming the
// block's page, line and key: a block without a marker, a kind that no runner
// checks, a key that two blocks have, and a name that neither a command, a program, an experiment
// nor a snippet has.
std::vector<std::string> markerFaults(const std::vector<Block>& blocks);

// The block marked `key` on any page of the tree; throws, naming the key, when no page holds it.
const Block& shownBlock(std::string_view key);

// The lines of the block marked `key`.
const Lines& shown(std::string_view key);

// Expects `printed`, what a command printed, to be the lines of the block marked `key`; a
// failure names the block and the first line that differs.
void expectShows(std::string_view key, const Lines& printed);
void expectShows(std::string_view key, const std::string& printed);
void expectShows(const Block& block, const std::string& printed);

// Expects `report` to hold the block marked `key` as an excerpt, as testsupport::expectExcerpt
// reads one; a failure names the block.
void expectExcerptShows(std::string_view key, const Lines& report);

// Whether a block is a shell command, or shows a patch.
bool isCommand(const Block& block);
bool isPatch(const Block& block);

// A page's path in the source tree, from its path from the top of the tree.
std::string pathOf(std::string_view page);

// The one match of `pattern` in the prose of `page`, its text outside the fenced blocks with each
// run of blanks and line ends made one blank; fails the test when there is none or more.
std::smatch claimIn(std::string_view page, const std::string& pattern);

// The one match of `pattern` in `prose`, which the match points into; fails the test, naming
// `page`, when there is none or more than one.
std::smatch claimInProse(const std::string& prose, const std::string& pattern,
                         std::string_view page);

// Expects `patch` to change exactly `files`, neither fewer nor more; `where` names the patch.
void expectChangesExactly(const std::string& patch, const std::vector<std::string>& files,
                          const std::string& where);

// The prose of a page from the heading above `block` down to it, where a lesson says what the
// block's experiment edits.
std::string sectionUpTo(const Block& block);

// An experiment, one line of docs/experiments/experiments.txt, which
// docs/experiments/CMakeLists.txt reads for the build and writes out as a row of
// listed_experiments.inc for the tests.
struct Experiment {
  std::string patch;                 // the patch's name, without ".patch", and its variant's
  std::string program;               // teardown or lineage
  bool links = true;                 // whether the program builds once the patch is applied
  bool undefined = false;            // whether it runs into undefined behaviour on purpose
  std::vector<std::string> files;    // what the patch changes, from the top of the tree
  std::vector<std::string> options;  // the options that its variant is built with

  friend void PrintTo(const Experiment& experiment, std::ostream* os) { *os << experiment.patch; }
};

// Every experiment of the list, in its order.
const std::vector<Experiment>& experiments();

// The experiment of the patch named `patch`.
const Experiment& experimentOf(std::string_view patch);

// The experiment that the marker of `block` says is applied, "; with EXPERIMENT"; throws when it
// says none.
const Experiment& experimentOf(const Block& block);

// An experiment's name as a test's name: its hyphens made underscores.
std::string nameOf(const testing::TestParamInfo<Experiment>& experiment);

// The patch's file in the source tree.
std::string patchFileOf(const Experiment& experiment);

// The copy of the program's sources that configure patched, which holds each at its path from
// the top of the tree.
std::string patchedSourcesOf(const Experiment& experiment);

// The experiment's variant of its program, or why configure could not build it.
Prerequisite variantOf(const Experiment& experiment);

// The path by which the lessons run a program, as ./build/default/teardown/teardown.
std::string learnersPathOf(std::string_view program);

// A program's prompt.
std::string_view promptOf(std::string_view program);

// Expects each run that `block` shows of `program`, teardown or lineage, as the pages run it (a
// manual page by its name, the others as ./build/default/PROGRAM/PROGRAM), to
// be what the program at `path` shows when it is replayed on a terminal, and to end normally.
void expectRunsOf(const Block& block, std::string_view program, const std::string& path);

// This build's compiler as the lessons name it, g++ or clang++, or "" for another.
std::string_view compilerName();

// The major version of the compiler named `compiler`, g++ or clang++, as the lessons' commands
// find it: "12" for g++ 12.2.
std::string majorVersionOf(const std::string& compiler);

// The major version of g++ or of clang++ whose words and code the lessons show: "12" for g++ and
// "14" for clang++, the compilers of Debian 12; "" for another name.
std::string_view lessonsVersionOf(std::string_view compiler);

// The compiler that the lessons call `compiler`, g++ or clang++, as their commands find it on
// PATH, where it is of the version that they show; another version skips, with the reason.
Prerequisite compilerAsShown(const std::string& compiler);

// Expects `said`, the version that a page gives `compiler`, to be the one that the lessons show,
// and returns the compiler as compilerAsShown finds it.
Prerequisite lessonsVersion(const std::string& compiler, const std::string& said);

// `compiler` where it builds and runs a program with `option`, as -m32 or -stdlib=libc++ needs
// its library; else why not, naming `package`, the Debian package that holds the library.
Prerequisite buildsWith(const std::string& compiler, const std::string& option,
                        const std::string& package);

// This build's compiler, for what the lessons show of g++ and clang++ alike.
const Prerequisite& lessonsCompiler();

// g++ as this build's compiler, for what only g++ makes: its class dump and its machine code.
const Prerequisite& gppBuild();

// A build optimised as the default build is, whose machine code the lessons show.
const Prerequisite& likeDefault();

// A build without the sanitizers, whose variants run on past the undefined behaviour that an
// experiment shows, as the learner's build does.
const Prerequisite& unsanitized();

// `command` with each of `replacements` made once; throws when the command lacks one.
std::string replaced(std::string command,
                     const std::vector<std::pair<std::string, std::string>>& replacements);

// A command block run as a learner runs it, from the top of the tree with this build in place of
// the build trees that it names, with each of `replacements` made in its text; expects it to
// succeed, and returns what it printed.
std::string outputOf(const Block& command,
                     const std::vector<std::pair<std::string, std::string>>& replacements = {});

// What a learner's copy of the tree needs: cmake and ninja for its default build, and git for the
// experiments' patches.
const Prerequisite& learnersTools();

// A copy of the source tree as a learner has it, in a scratch folder of its own, with the default
// build made as the README's Quick start makes it; removed when its owner goes.
class LearnersTree {
 public:
  explicit LearnersTree(const std::string& name);
  ~LearnersTree();
  LearnersTree(const LearnersTree&) = delete;
  LearnersTree& operator=(const LearnersTree&) = delete;

  // The top of the copy.
  const std::string& path() const { return path_; }

  // What `cmake --workflow --preset default` printed and how it ended.
  const Outcome& built() const { return built_; }

  // Runs shell commands at the top of the copy.
  Outcome run(const std::string& commands) const;

 private:
  std::string path_;
  Outcome built_;
};

}  // namespace lessons

#endif  // DOCS_LESSONS_H
