#include "lessons.h"

#include <stdio.h>  // popen and pclose, which <cstdio> need not declare

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include "test_tree.h"

namespace lessons {

const std::vector<Block>& markedBlocks() {
  static const std::vector<Block> blocks = [] {
    std::vector<Block> marked;
    for (const std::string& page : testsupport::pagesOf(SOURCE_DIR)) {
      for (Block& block : testsupport::blocksOf(page)) {
        if (!block.key.empty()) marked.push_back(std::move(block));
      }
    }
    return marked;
  }();
  return blocks;
}

std::vector<Block> markedBlocksOfKind(std::string_view kind) {
  std::vector<Block> ofKind;
  for (const Block& block : markedBlocks()) {
    if (block.kind() == kind) ofKind.push_back(block);
  }
  return ofKind;
}

std::string testNameOf(const testing::TestParamInfo<Block>& block) {
  std::string name;
  for (const char character : block.param.key) {
    if (std::isalnum(static_cast<unsigned char>(character)) != 0) {
      name += character;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  if (name.ends_with('_')) name.pop_back();
  return name;
}

namespace {

// Whether `name` is the name of a listed experiment.
bool isExperiment(const std::string& name) {
  return std::any_of(experiments().begin(), experiments().end(),
                     [&](const Experiment& experiment) { return experiment.patch == name; });
}

// Whether a block of `blocks` has the kind `kind` and the name of `block`.
bool named(const std::vector<Block>& blocks, std::string_view kind, const Block& block) {
  return std::any_of(blocks.begin(), blocks.end(), [&](const Block& other) {
    return other.kind() == kind && other.name() == block.name();
  });
}

// What is wrong with what a command, an output, an excerpt or diagnostics name, or "".
std::string commandFault(const Block& block, const std::vector<Block>& blocks) {
  const std::string kind = block.kind();
  if (kind != "command") return named(blocks, "command", block) ? "" : "no command has its name";
  if (named(blocks, "output", block) || named(blocks, "excerpt", block) ||
      named(blocks, "diagnostics", block)) {
    return "";
  }
  const bool setsUp = std::any_of(blocks.begin(), blocks.end(), [&](const Block& later) {
    return later.kind() == "command" && later.document == block.document && later.line > block.line;
  });
  return setsUp ? "" : "no output has its name, and no command after it on its page";
}

// What is wrong with what a marked block names, or "".
std::string namingFault(const Block& block, const std::vector<Block>& blocks) {
  const std::string kind = block.kind();
  if (!block.with.empty() && !isExperiment(block.with)) return "no experiment " + block.with;
  if (kind == "command" || kind == "output" || kind == "excerpt" || kind == "diagnostics") {
    return commandFault(block, blocks);
  }
  const bool runsAProgram = block.name() == "teardown" || block.name() == "lineage";
  if ((kind == "run" || kind == "build") && !runsAProgram) {
    return "it runs neither teardown nor lineage";
  }
  if (kind == "build" && block.with.empty()) return "it names no experiment that it builds";
  const bool ofAnExperiment = kind == "patch" || kind == "apply" || kind == "revert";
  if (ofAnExperiment && !isExperiment(block.name()) && block.key != "apply without git") {
    return "no experiment has its name";
  }
  if (kind == "snippet" &&
      !std::filesystem::exists(SOURCE_DIR "/docs/lessons/snippets/" + block.name() + ".cpp")) {
    return "no snippet has its name";
  }
  return "";
}

// A fault of a marked block: its place, its key, and what is wrong.
std::string faultOf(const Block& block, const std::string& wrong) {
  std::string fault = block.where();
  fault.append(": ").append(block.key).append(": ").append(wrong);
  return fault;
}

}  // namespace

std::vector<std::string> markerFaults(const std::vector<Block>& blocks) {
  std::vector<std::string> faults;
  std::set<std::string> keys;
  for (const Block& block : blocks) {
    if (block.key.empty()) {
      faults.push_back(block.where() + ": a block without a marker");
      continue;
    }
    const std::string kind = block.kind();
    if (std::find(std::begin(testsupport::kBlockKinds), std::end(testsupport::kBlockKinds), kind) ==
        std::end(testsupport::kBlockKinds)) {
      faults.push_back(faultOf(block, "no runner checks the kind " + kind));
      continue;
    }
    if (!keys.insert(block.key).second)
      faults.push_back(faultOf(block, "another block has its key"));
    if (const std::string fault = namingFault(block, blocks); !fault.empty()) {
      faults.push_back(faultOf(block, fault));
    }
  }
  return faults;
}

const Block& shownBlock(std::string_view key) {
  for (const Block& block : markedBlocks()) {
    if (block.key == key) return block;
  }
  throw std::runtime_error("no page holds a block marked " + std::string(key));
}

const Lines& shown(std::string_view key) { return shownBlock(key).lines; }

void expectShows(const Block& block, const std::string& printed) {
  const Lines lines = testsupport::linesOf(printed);
  const auto differ =
      std::mismatch(block.lines.begin(), block.lines.end(), lines.begin(), lines.end());
  const bool endsAsShown = printed == testsupport::joined(lines);
  if (differ.first == block.lines.end() && differ.second == lines.end()) {
    if (!endsAsShown) {
      ADD_FAILURE() << block.where() << ": the block marked " << block.key
                    << " ends its last line otherwise than the command did:\n"
                    << printed;
    }
    return;
  }
  ADD_FAILURE() << block.where() << ": the block marked " << block.key << " is stale; its line "
                << differ.first - block.lines.begin() + 1 << " shows\n  "
                << (differ.first == block.lines.end() ? "nothing more" : *differ.first)
                << "\nwhere the command printed\n  "
                << (differ.second == lines.end() ? "nothing more" : *differ.second)
                << "\nAll that it printed:\n"
                << printed;
}

void expectShows(std::string_view key, const std::string& printed) {
  expectShows(shownBlock(key), printed);
}

void expectShows(std::string_view key, const Lines& printed) {
  expectShows(shownBlock(key), testsupport::joined(printed));
}

void expectExcerptShows(std::string_view key, const Lines& report) {
  const Block& block = shownBlock(key);
  SCOPED_TRACE(block.where() + ": the block marked " + block.key);
  testsupport::expectExcerpt(block.lines, report);
}

bool isCommand(const Block& block) { return block.info == "sh"; }

bool isPatch(const Block& block) { return block.info == "diff"; }

std::string pathOf(std::string_view page) { return SOURCE_DIR "/" + std::string(page); }

namespace {

// The prose of a page: its text outside the fenced blocks, with each run of blanks and line ends
// made one blank, so that a sentence reads the same however it is wrapped.
std::string proseOf(std::string_view page) {
  std::string prose;
  for (const std::string& line : testsupport::linesOutsideBlocks(pathOf(page))) {
    prose.append(line).append(" ");
  }
  static const std::regex kBlanks(R"(\s+)");
  return std::regex_replace(prose, kBlanks, " ");
}

}  // namespace

std::smatch claimInProse(const std::string& prose, const std::string& pattern,
                         std::string_view page) {
  const std::regex claim(pattern);
  std::smatch match;
  std::smatch second;
  if (!std::regex_search(prose, match, claim)) {
    ADD_FAILURE() << page << " no longer says: " << pattern;
  } else if (std::regex_search(match[0].second, prose.end(), second, claim)) {
    ADD_FAILURE() << page << " says twice: " << pattern;
  }
  return match;
}

std::smatch claimIn(std::string_view page, const std::string& pattern) {
  // Kept for the matches, which point into it.
  static std::map<std::string, std::string, std::less<>> proses;
  auto found = proses.find(page);
  if (found == proses.end()) found = proses.emplace(std::string(page), proseOf(page)).first;
  return claimInProse(found->second, pattern, page);
}

namespace {

// The files that a patch changes, from its "diff --git a/FILE b/FILE" lines.
std::set<std::string> filesChangedBy(const std::string& patch) {
  static const std::regex kFile(R"(^diff --git a/(\S+) b/\S+$)");
  std::set<std::string> files;
  for (const std::string& line : testsupport::linesOf(patch)) {
    std::smatch match;
    if (std::regex_match(line, match, kFile)) files.insert(match[1]);
  }
  return files;
}

}  // namespace

void expectChangesExactly(const std::string& patch, const std::vector<std::string>& files,
                          const std::string& where) {
  EXPECT_EQ(filesChangedBy(patch), std::set<std::string>(files.begin(), files.end()))
      << where << " changes other files than docs/experiments/experiments.txt lists";
}

std::string sectionUpTo(const Block& block) {
  const Lines lines = testsupport::linesOf(testsupport::contentsOf(block.document));
  std::string section;
  for (int at = block.line - 2; at >= 0 && !lines[at].starts_with("#"); --at) {
    section.insert(0, lines[at] + "\n");
  }
  return section;
}

const std::vector<Experiment>& experiments() {
  static const std::vector<Experiment> listed{
#include "listed_experiments.inc"
  };
  return listed;
}

const Experiment& experimentOf(std::string_view patch) {
  for (const Experiment& experiment : experiments()) {
    if (experiment.patch == patch) return experiment;
  }
  throw std::runtime_error("docs/experiments/experiments.txt lists no " + std::string(patch));
}

const Experiment& experimentOf(const Block& block) {
  if (block.with.empty()) {
    throw std::runtime_error(block.where() + ": the marker of " + block.key +
                             " names no experiment");
  }
  return experimentOf(block.with);
}

std::string nameOf(const testing::TestParamInfo<Experiment>& experiment) {
  std::string name = experiment.param.patch;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

std::string patchFileOf(const Experiment& experiment) {
  return SOURCE_DIR "/docs/experiments/" + experiment.patch + ".patch";
}

std::string patchedSourcesOf(const Experiment& experiment) {
  return EXPERIMENTS_DIR "/" + experiment.patch + "/sources";
}

Prerequisite variantOf(const Experiment& experiment) {
  if (!std::string_view(PATCH_MISSING).empty()) return {"", PATCH_MISSING};
  if (std::filesystem::exists(EXPERIMENTS_DIR "/" + experiment.patch + ".failed")) {
    return {"", "docs/experiments/" + experiment.patch +
                    ".patch does not apply, as the test of the patch, Experiments/Patches.*, says"};
  }
  if (!experiment.links) return {"", experiment.patch + " makes a program that does not link"};
  return {EXPERIMENTS_DIR "/" + experiment.patch + "/" + experiment.program, ""};
}

std::string learnersPathOf(std::string_view program) {
  return "./build/default/" + std::string(program) + "/" + std::string(program);
}

std::string_view promptOf(std::string_view program) {
  if (program == "teardown") return "Give 1 for derived; else Base: ";
  if (program == "lineage") return "Give 1 (child1), 2(child2), -1(to exit): ";
  throw std::runtime_error("no program " + std::string(program));
}

void expectRunsOf(const Block& block, std::string_view program, const std::string& path) {
  const std::vector<testsupport::ShownRun> runs = testsupport::runsIn(block);
  ASSERT_FALSE(runs.empty()) << block.where();
  // A manual page runs the program by its name, as installed; the other pages from the build.
  const std::string command =
      block.document.ends_with(".md") ? learnersPathOf(program) : std::string(program);
  for (const testsupport::ShownRun& run : runs) {
    EXPECT_EQ(run.command, command) << block.where();
    const std::string where = block.document + ":" + std::to_string(run.line);
    const Outcome outcome =
        testsupport::expectTranscriptMatches(run.shown, path, promptOf(program), where);
    EXPECT_EQ(outcome.err, "") << where;
    EXPECT_EQ(outcome.status, 0) << where;
  }
}

std::string_view compilerName() {
  const std::string_view id = COMPILER_ID;
  if (id == "GNU") return "g++";
  if (id == "Clang") return "clang++";
  return "";
}

std::string majorVersionOf(const std::string& compiler) {
  const Outcome said = testsupport::runAsShown(compiler + " -dumpversion");
  EXPECT_EQ(said.status, 0) << said.out;
  return said.out.substr(0, said.out.find_first_of(".\n"));
}

std::string_view lessonsVersionOf(std::string_view compiler) {
  if (compiler == "g++") return "12";
  if (compiler == "clang++") return "14";
  return "";
}

namespace {

// The major version that `compiler`, a path or a name on PATH, gives of itself, or "" where it
// gives none. It runs at the tests' start too, so it reports no failure of its own.
std::string dumpedVersionOf(const std::string& compiler) {
  const std::string command = "'" + compiler + "' -dumpversion 2>/dev/null </dev/null";
  std::string said;
  if (FILE* const shell = popen(command.c_str(), "r")) {
    std::array<char, 64> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), shell) != nullptr) said += chunk.data();
    if (pclose(shell) != 0) said.clear();
  }
  return said.substr(0, said.find_first_of(".\n"));
}

// `tool`, the compiler that the lessons call `name`, where it is of the version that they show.
Prerequisite ofTheShownVersion(Prerequisite tool, std::string_view name) {
  if (tool.path.empty()) return tool;
  const std::string version = dumpedVersionOf(tool.path);
  const std::string_view shown = lessonsVersionOf(name);
  if (version == shown) return tool;
  return {"", "the lessons show what " + std::string(name) + " " + std::string(shown) +
                  " writes and makes, and " + tool.path + " is " + std::string(name) + " " +
                  version};
}

}  // namespace

Prerequisite compilerAsShown(const std::string& compiler) {
  return ofTheShownVersion(testsupport::findTool(compiler, compiler == "g++" ? "g++" : "clang"),
                           compiler);
}

Prerequisite lessonsVersion(const std::string& compiler, const std::string& said) {
  EXPECT_EQ(said, lessonsVersionOf(compiler))
      << "the lessons show " << compiler << " " << lessonsVersionOf(compiler);
  return compilerAsShown(compiler);
}

Prerequisite buildsWith(const std::string& compiler, const std::string& option,
                        const std::string& package) {
  const std::string program = testsupport::scratch("probe");
  const Outcome built =
      testsupport::runAsShown("echo 'int main() {}' | " + compiler + " " + option + " -x c++ -o " +
                              program + " - && " + program);
  std::filesystem::remove(program);
  return {
      built.status == 0 ? compiler : "",
      compiler + " " + option + " cannot build a program (Debian: " + package + "):\n" + built.out};
}

const Prerequisite& lessonsCompiler() {
  static const Prerequisite compiler = ofTheShownVersion(
      {compilerName().empty() ? "" : COMPILER,
       "the lessons show what g++ and clang++ say, and this build's compiler is " COMPILER_ID},
      compilerName());
  return compiler;
}

const Prerequisite& gppBuild() {
  static const Prerequisite gpp = ofTheShownVersion(
      {compilerName() == "g++" ? COMPILER : "",
       "the lessons show what g++ makes, and this build's compiler is " COMPILER_ID},
      "g++");
  return gpp;
}

const Prerequisite& likeDefault() {
  static const Prerequisite build{std::string_view(UNLIKE_DEFAULT).empty() ? BUILD_DIR : "",
                                  UNLIKE_DEFAULT};
  return build;
}

const Prerequisite& unsanitized() {
#ifdef SANITIZED_BUILD
  static const Prerequisite build{
      "", "a sanitized build stops at the undefined behaviour that the experiment shows"};
#else
  static const Prerequisite build{BUILD_DIR, ""};
#endif
  return build;
}

std::string replaced(std::string command,
                     const std::vector<std::pair<std::string, std::string>>& replacements) {
  for (const auto& [from, to] : replacements) {
    const std::size_t at = command.find(from);
    if (at == std::string::npos) throw std::runtime_error("the command shows no " + from);
    command.replace(at, from.size(), to);
  }
  return command;
}

std::string outputOf(const Block& command,
                     const std::vector<std::pair<std::string, std::string>>& replacements) {
  const std::string commands = replaced(testsupport::joined(command.lines), replacements);
  const Outcome outcome = testsupport::runAsShown(commands);
  EXPECT_EQ(outcome.status, 0) << command.where() << ":\n" << commands << outcome.out;
  return outcome.out;
}

const Prerequisite& learnersTools() {
  static const Prerequisite tools = [] {
    for (const auto& [tool, package] :
         {std::pair{"cmake", "cmake"}, {"ninja", "ninja-build"}, {"git", "git"}}) {
      Prerequisite found = testsupport::findTool(tool, package);
      if (found.path.empty()) return found;
    }
    return Prerequisite{SOURCE_DIR, ""};
  }();
  return tools;
}

LearnersTree::LearnersTree(const std::string& name) : path_(testsupport::scratch(name)) {
  namespace fs = std::filesystem;
  fs::remove_all(path_);
  // The parts of the tree that the default build and the experiments read.
  for (const char* part : {"CMakeLists.txt", "CMakePresets.json", "cmake", "teardown", "lineage",
                           "docs/experiments"}) {
    const fs::path to = fs::path(path_) / part;
    fs::create_directories(to.parent_path());
    fs::copy(SOURCE_DIR "/" + std::string(part), to, fs::copy_options::recursive);
  }
  built_ = run("cmake --workflow --preset default");
}

LearnersTree::~LearnersTree() { std::filesystem::remove_all(path_); }

Outcome LearnersTree::run(const std::string& commands) const {
  return testsupport::runInShell(commands, path_);
}

}  // namespace lessons
