// The runners of the marked blocks, one for each kind that docs/testing.md tells: each is made
// from the pages, so that a new block of a known kind is checked with no test written for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "cases.h"
#include "lessons.h"
#include "pages.h"
#include "replay.h"
#include "test_tree.h"
#include "tools.h"

namespace {

using lessons::Block;
using lessons::Experiment;
using lessons::markedBlocksOfKind;
using lessons::runs;
using testsupport::joined;
using testsupport::Outcome;
using testsupport::Prerequisite;

// The blocks of `kind` that `keep` holds for.
std::vector<Block> blocksWhere(std::string_view kind, bool (*keep)(const Block&)) {
  std::vector<Block> blocks = markedBlocksOfKind(kind);
  std::erase_if(blocks, [keep](const Block& block) { return !keep(block); });
  return blocks;
}

// The blocks of `kind` named `name`, on any page, in the pages' order.
std::vector<Block> namedBlocks(std::string_view kind, const std::string& name) {
  std::vector<Block> named = markedBlocksOfKind(kind);
  std::erase_if(named, [&](const Block& block) { return block.name() != name; });
  return named;
}

// Everything that `command` needs that may be missing here, each as the first it lacks.
std::vector<Prerequisite> needsOf(const std::string& command) {
  std::vector<Prerequisite> needs;
  for (const char* compiler : {"g++", "clang++"}) {
    if (runs(command, compiler)) needs.push_back(lessons::compilerAsShown(compiler));
  }
  for (const auto& [tool, package] : {std::pair{"gdb", "gdb"},
                                      {"valgrind", "valgrind"},
                                      {"objdump", "binutils"},
                                      {"nm", "binutils"},
                                      {"c++filt", "binutils"}}) {
    if (runs(command, tool)) needs.push_back(testsupport::findTool(tool, package));
  }
  const std::string compiler = runs(command, "clang++") ? "clang++" : "g++";
  if (command.find(" -m32") != std::string::npos) {
    needs.push_back(lessons::buildsWith(compiler, "-m32", "g++-multilib"));
  }
  if (command.find("-stdlib=libc++") != std::string::npos) {
    needs.push_back(lessons::buildsWith("clang++", "-stdlib=libc++", "libc++-dev libc++abi-dev"));
  }
  if (command.find("build/default/") != std::string::npos) {
    needs.push_back(lessons::likeDefault());
    // What the tools show of the machine code and the objects is what g++ made of them.
    for (const char* tool : {"objdump", "nm", "gdb"}) {
      if (runs(command, tool)) needs.push_back(lessons::gppBuild());
    }
  }
  return needs;
}

// A folder that holds what the pages' commands read, the programs' folders and the snippets, each
// as the experiment `with` leaves it where it is applied, with a folder tmp for what the commands
// write to /tmp; removed when its owner goes.
class CommandsFolder {
 public:
  CommandsFolder(const std::string& name, const Experiment* with)
      : path_(testsupport::scratch("commands-" + name)) {
    namespace fs = std::filesystem;
    fs::remove_all(path_);
    fs::create_directories(path_ + "/tmp");
    fs::create_directories(path_ + "/docs/lessons");
    for (const char* folder : {"teardown", "lineage", "docs/lessons/snippets"}) {
      fs::copy(SOURCE_DIR "/" + std::string(folder), path_ + "/" + folder,
               fs::copy_options::recursive);
    }
    if (with != nullptr) {
      fs::copy(lessons::patchedSourcesOf(*with), path_,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
  }
  ~CommandsFolder() { std::filesystem::remove_all(path_); }
  CommandsFolder(const CommandsFolder&) = delete;
  CommandsFolder& operator=(const CommandsFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::vector<Block> outputsOf(const std::string& name);

// The commands that set up `command` on its page: each command before it that no output names.
std::string setupOf(const Block& command) {
  std::string setup;
  for (const Block& before : markedBlocksOfKind("command")) {
    if (before.document != command.document || before.line >= command.line) continue;
    if (outputsOf(before.name()).empty() && namedBlocks("diagnostics", before.name()).empty()) {
      setup += joined(before.lines);
    }
  }
  return setup;
}

// What `command` prints as a learner runs it, from the top of the tree, with `with` applied where
// it is not null: the builds that it names are this build's, and the experiment's variant in place
// of its program; /tmp is a folder of the test's own, and no core file is written.
Outcome printedBy(const Block& command, const std::string& text, const Experiment* with) {
  const CommandsFolder folder(lessons::testNameOf({command, 0}), with);
  // Each replacement names a path from its start, so that none reads into a path that another
  // wrote.
  std::string commands = std::regex_replace(
      setupOf(command) + text, std::regex(R"((^|[\s'"=<>])/tmp/)"), "$1" + folder.path() + "/tmp/");
  if (with != nullptr) {
    const Prerequisite variant = lessons::variantOf(*with);
    const std::string program = lessons::learnersPathOf(with->program);
    for (std::size_t at = commands.find(program); at != std::string::npos;
         at = commands.find(program, at + variant.path.size())) {
      commands.replace(at, program.size(), variant.path);
    }
  }
  commands = std::regex_replace(commands, std::regex(R"((^|[\s'"])(\./)?build/(default|test)/)"),
                                "$1" BUILD_DIR "/");
  return testsupport::runInShell("ulimit -c 0\n" + commands, folder.path());
}

// The paths under this build that `commands` name and this build lacks, as a variant that it
// did not make.
Prerequisite buildsWhatItRuns(const std::string& commands) {
  static const std::regex kBuilt(R"((\./)?build/(default|test)/([^\s'";|&)]+))");
  for (auto found = std::sregex_iterator(commands.begin(), commands.end(), kBuilt);
       found != std::sregex_iterator(); ++found) {
    const std::string path = BUILD_DIR "/" + (*found)[3].str();
    if (!std::filesystem::exists(path)) return {"", "this build has no " + (*found)[0].str()};
  }
  return {BUILD_DIR, ""};
}

// The outputs and excerpts of the command named `name`, in the pages' order.
std::vector<Block> outputsOf(const std::string& name) {
  std::vector<Block> outputs;
  for (const Block& block : lessons::markedBlocks()) {
    if ((block.kind() == "output" || block.kind() == "excerpt") && block.name() == name) {
      outputs.push_back(block);
    }
  }
  return outputs;
}

bool hasOutputs(const Block& command) { return !outputsOf(command.name()).empty(); }

// The outputs of `command` that its runner compares: those whose experiment is the command's, since
// one that another marker applies is shown after a build, whose runner runs it.
lessons::SortedOutputs readOutputsOf(const Block& command) {
  std::vector<Block> outputs = outputsOf(command.name());
  std::erase_if(outputs, [&](const Block& output) {
    return !output.with.empty() && output.with != command.with;
  });
  return lessons::sortedOutputs(outputs);
}

// What `command`, run as its outputs need it, needs that this build or machine lacks: the first
// that it lacks, or, where it lacks nothing, this build.
Prerequisite firstLackedBy(const Block& command, const lessons::SortedOutputs& outputs) {
  const std::string text = joined(command.lines);
  std::vector<Prerequisite> needs = needsOf(setupOf(command) + text);
  if (!command.with.empty()) {
    const Experiment& with = lessons::experimentOf(command);
    needs.push_back(lessons::variantOf(with));
    // A sanitized variant stops at the undefined behaviour, which only a run of it meets.
    if (with.undefined && text.find(lessons::learnersPathOf(with.program)) != std::string::npos) {
      needs.push_back(lessons::unsanitized());
    }
  }
  needs.push_back(buildsWhatItRuns(text));
  for (const Block& output : outputs.perCompiler) {
    needs.push_back(lessons::compilerAsShown(output.part()));
  }
  for (const Prerequisite& need : needs) {
    if (need.path.empty()) return need;
  }
  return {BUILD_DIR, ""};
}

class Commands : public testing::TestWithParam<Block> {};

// A command and its outputs, replayed together: each output block of its name is what it prints.
TEST_P(Commands, PrintWhatTheirPagesShow) {
  const Block& command = GetParam();
  const lessons::SortedOutputs outputs = readOutputsOf(command);
  SKIP_WITHOUT(firstLackedBy(command, outputs));
  const Experiment* with = command.with.empty() ? nullptr : &lessons::experimentOf(command);
  lessons::expectCommandShows(command, outputs, [&](const std::string& typed) {
    return printedBy(command, typed, with).out;
  });
}

INSTANTIATE_TEST_SUITE_P(Blocks, Commands, testing::ValuesIn(blocksWhere("command", hasOutputs)),
                         lessons::testNameOf);

class Runs : public testing::TestWithParam<Block> {};

// A run replays its typed input: on the program that the block names, or, where its marker says
// that an experiment is applied, on the experiment's variant.
TEST_P(Runs, ReplayAsShown) {
  const Block& run = GetParam();
  if (!run.with.empty()) {
    const Experiment& experiment = lessons::experimentOf(run);
    EXPECT_EQ(run.name(), experiment.program) << run.where();
    SKIP_WITHOUT(lessons::variantOf(experiment));
    if (experiment.undefined) SKIP_WITHOUT(lessons::unsanitized());
    lessons::expectRunsOf(run, experiment.program, lessons::variantOf(experiment).path);
  } else if (run.name() == "teardown") {
    lessons::expectRunsOf(run, "teardown", TEARDOWN_PROGRAM);
  } else {
    lessons::expectRunsOf(run, "lineage", LINEAGE_PROGRAM);
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, Runs, testing::ValuesIn(markedBlocksOfKind("run")),
                         lessons::testNameOf);

class Snippets : public testing::TestWithParam<Block> {};

// A snippet is the file of docs/lessons/snippets/ that it names, byte for byte.
TEST_P(Snippets, AreTheFilesTheyName) {
  const Block& snippet = GetParam();
  const std::string file = "docs/lessons/snippets/" + snippet.name() + ".cpp";
  ASSERT_TRUE(std::filesystem::exists(SOURCE_DIR "/" + file)) << snippet.where() << ": no " << file;
  EXPECT_EQ(joined(snippet.lines), testsupport::contentsOf(SOURCE_DIR "/" + file))
      << snippet.where() << " shows " << file << " otherwise than the file holds it";
}

INSTANTIATE_TEST_SUITE_P(Blocks, Snippets, testing::ValuesIn(markedBlocksOfKind("snippet")),
                         lessons::testNameOf);

class Diagnostics : public testing::TestWithParam<Block> {};

// Diagnostics are what each compiler says of the command of their name, with g++ in it or
// clang++ in its place, without their places: exactly the errors and warnings shown, and a
// compiler that gives an error fails.
TEST_P(Diagnostics, AreWhatEachCompilerSays) {
  const Block& diagnostics = GetParam();
  const Block& command = lessons::shownBlock("command " + diagnostics.name());
  for (const char* compiler : {"g++", "clang++"}) SKIP_WITHOUT(lessons::compilerAsShown(compiler));
  for (const char* compiler : {"g++", "clang++"}) {
    SCOPED_TRACE(compiler);
    lessons::expectDiagnosticsShow(
        diagnostics, compiler,
        testsupport::runAsShown(
            lessons::replaced(joined(command.lines), {{"g++ ", std::string(compiler) + " "}})));
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, Diagnostics, testing::ValuesIn(markedBlocksOfKind("diagnostics")),
                         lessons::testNameOf);

}  // namespace
