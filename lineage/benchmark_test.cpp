// Runs bench/lineage.sh and checks its verdict: it measures only against floors that print what
// lineage prints, and each regression planted in a copy of lineage misses its own target. Then
// holds docs/performance.md's figures to each other and to the targets that the script holds.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "pages.h"
#include "replay.h"
#include "run.h"
#include "tools.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Outcome;

// The script takes its time: it builds a floor, and runs cachegrind and strace.
constexpr std::chrono::minutes kLongestBenchmark{5};

// What the script needs, in the order that it looks for them. It runs under the tracers only
// programs that it builds or that the test builds without sanitizers, so a sanitized build of the
// tests runs it too.
const std::vector<testsupport::Prerequisite>& benchmarkTools() {
  static const std::vector<testsupport::Prerequisite> kTools = {
      testsupport::findTool("bash", "bash"),     testsupport::findTool("cc", "gcc"),
      testsupport::findTool("g++", "g++"),       testsupport::findTool("valgrind", "valgrind"),
      testsupport::findTool("strace", "strace"), testsupport::findTool("/usr/bin/time", "time")};
  return kTools;
}

const std::string& bash() { return benchmarkTools()[0].path; }
const std::string& gxx() { return benchmarkTools()[2].path; }

// A folder of the test's own, emptied, for a copy of some sources.
std::string emptyFolder(const std::string& name) {
  std::string folder = testing::TempDir() + "bench_" + std::to_string(getpid()) + "_" + name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Replaces the one `from` of the file at `path` with `to`, and fails if it holds no `from`.
void replaceIn(const std::string& path, std::string_view from, std::string_view to) {
  std::string text = testsupport::contentsOf(path);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << path << " holds no " << from;
  text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The lines of standard error without the times that the progress lines give.
testsupport::Lines progressOf(const Outcome& outcome) {
  return testsupport::masked(testsupport::linesOf(outcome.err), std::regex(R"(\(at \d+ s\))"),
                             "(at N s)");
}

// A line of one floor's source, and the line that puts that floor off by one byte from lineage,
// on the inputs from a size on.
struct OffFloor {
  const char* name;
  const char* file;  // in bench/
  const char* line;
  const char* offLine;
  const char* passes;  // the input of the fewest passes on which the floor is off

  friend void PrintTo(const OffFloor& floor, std::ostream* os) { *os << floor.name; }
};

class Benchmark : public testing::TestWithParam<OffFloor> {};

// bench/lineage.sh measures lineage against its floors only while each prints what lineage
// prints, byte for byte: run from a copy of bench/ whose floor is off by one byte, it stops before
// it measures, with status 1.
TEST_P(Benchmark, StopsAtAFloorThatDoesNotPrintWhatLineagePrints) {
  for (const testsupport::Prerequisite& tool : benchmarkTools()) SKIP_WITHOUT(tool);
  const std::string folder = emptyFolder(GetParam().name);
  fs::copy(BENCH_DIR, folder, fs::copy_options::recursive);
  replaceIn(folder + "/" + GetParam().file, GetParam().line, GetParam().offLine);
  const Outcome outcome =
      testsupport::run({"/usr/bin/env", "CXX=" + gxx(), bash(), folder + "/lineage.sh", "--menu",
                        LINEAGE_SOURCE_DIR, LINEAGE_PROGRAM},
                       {.name = GetParam().name, .longest = kLongestBenchmark});
  fs::remove_all(folder);
  EXPECT_EQ(outcome.out, "");
  const std::string floor = std::string(GetParam().file) == "floor.c" ? "C" : "C++";
  EXPECT_EQ(progressOf(outcome),
            (testsupport::Lines{
                "... building the C floor from bench/floor.c (at N s)",
                "... building the C++ floor from bench/least_streams.h and lineage's menu (at N s)",
                "... checking that the floors print what lineage prints, on each input (at N s)",
                "the " + floor + " floor does not print what lineage prints for the input of " +
                    GetParam().passes + " passes; mend bench/" + GetParam().file}));
  EXPECT_EQ(outcome.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Floors, Benchmark,
    testing::Values(OffFloor{"OneByteMoreAtTheEnd", "floor.c",
                             "    if (digits > 0 && choice == -1) return 0;",
                             "    if (digits > 0 && choice == -1) {\n"
                             "      say(\" \");\n"
                             "      return 0;\n"
                             "    }",
                             "0"},
                    OffFloor{"OneByteMoreInAWrongChoice", "floor.c", "say(\"Wrong choice!\\n\");",
                             "say(\"Wrong choice!!\\n\");", "10000"},
                    OffFloor{"OneByteLessInAGrandChild", "floor.c", "say(\"Child2\\n\");",
                             "say(\"Child\\n\");", "10000"},
                    OffFloor{"CppOneByteLessInAWrongChoice", "least_streams.h",
                             "    pbump(static_cast<int>(count));",
                             "    pbump(static_cast<int>(count) - static_cast<int>(count == 13));",
                             "10000"}),
    testing::PrintToStringParamName());

// One edit of lineage's sources: the text of a file of lineage/ and what replaces it.
struct Edit {
  const char* file;
  const char* from;
  const char* to;
};

// A regression planted in a copy of lineage, and the start of the one target that it must miss,
// or none for the copy as it is, which must meet them all.
struct Regression {
  const char* name;
  std::vector<Edit> edits;
  const char* missed;

  friend void PrintTo(const Regression& regression, std::ostream* os) { *os << regression.name; }
};

class Verdict : public testing::TestWithParam<Regression> {};

// The script's own lines of the targets, met or missed.
std::vector<std::string> targetLines(const std::string& out) {
  std::vector<std::string> targets;
  for (const std::string& line : testsupport::linesOf(out)) {
    if (line.starts_with("  met:    ") || line.starts_with("  MISSED: ")) targets.push_back(line);
  }
  return targets;
}

// The benchmark, run on a copy of lineage built from its sources with one regression planted,
// misses the target that the regression costs, says so, and exits 1; on the copy as it is, it
// meets each of its six targets and exits 0. The C++ floor is built from the same copy's menu, as
// it would be from a tree with the regression, so a regression of the menu shows in the floor too.
// The script runs its cachegrind on 10^4 passes to keep the test short; its targets are the same
// per pass.
TEST_P(Verdict, MissesTheTargetThatARegressionCosts) {
  for (const testsupport::Prerequisite& tool : benchmarkTools()) SKIP_WITHOUT(tool);
  const std::string folder = emptyFolder(GetParam().name);
  for (const char* file : {"main.cpp", "choice.cpp", "choice.h", "mama.cpp", "mama.h",
                           "standard_streams.cpp", "standard_streams.h"}) {
    fs::copy_file(std::string(LINEAGE_SOURCE_DIR) + "/" + file, folder + "/" + file);
  }
  for (const Edit& edit : GetParam().edits) {
    replaceIn(folder + "/" + edit.file, edit.from, edit.to);
    if (HasFatalFailure()) return;
  }
  // The flags of the default build, which the benchmark's targets are for.
  const std::string program = folder + "/lineage";
  const Outcome built = testsupport::run(
      {gxx(), "-std=c++20", "-O2", "-g", "-DNDEBUG", "-w", "-o", program, folder + "/main.cpp",
       folder + "/choice.cpp", folder + "/mama.cpp", folder + "/standard_streams.cpp"},
      {.name = "Build", .longest = kLongestBenchmark});
  ASSERT_EQ(built.status, 0) << built.err;
  const Outcome outcome = testsupport::run(
      {"/usr/bin/env", "CXX=" + gxx(), bash(), std::string(BENCH_DIR) + "/lineage.sh", "--passes",
       "10000", "--no-wall-time", "--menu", folder, program},
      {.name = GetParam().name, .longest = kLongestBenchmark});
  fs::remove_all(folder);
  const std::vector<std::string> targets = targetLines(outcome.out);
  ASSERT_EQ(targets.size(), 6U) << outcome.out << outcome.err;
  if (GetParam().missed == nullptr) {
    for (const std::string& target : targets) EXPECT_TRUE(target.starts_with("  met: ")) << target;
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    return;
  }
  const std::string missed = std::string("  MISSED: ") + GetParam().missed;
  EXPECT_TRUE(std::any_of(targets.begin(), targets.end(),
                          [&](const std::string& target) { return target.starts_with(missed); }))
      << "no line starts with \"" << missed << "\" in\n"
      << outcome.out;
  EXPECT_EQ(outcome.status, 1) << outcome.out;
}

INSTANTIATE_TEST_SUITE_P(
    Regressions, Verdict,
    testing::Values(
        Regression{"AsItIs", {}, nullptr},
        Regression{"ExtraFlush",
                   {{"main.cpp", "std::cout << \"Give 1 (child1), 2(child2), -1(to exit): \";",
                     "std::cout << \"Give 1 (child1), 2(child2), -1(to exit): \" << std::flush;"}},
                   "at most 975 instructions per answered pass"},
        Regression{"ExtraWrite",
                   {{"standard_streams.cpp", "  if (pptr() == pbase()) return 0;\n",
                     "  if (pptr() == pbase()) return 0;\n"
                     "  (void)!write(descriptor_, pbase(), 0);\n"}},
                   "exactly 2 writes per answered pass"},
        Regression{"SlowXsputn",
                   {{"standard_streams.cpp", "if (!byLine_ && count <= epptr() - pptr()) {",
                     "if (!byLine_ && count <= epptr() - pptr() && count < 0) {"}},
                   "at most 1.02 times the C++ floor's instructions per answered pass"},
        Regression{"KiBBlocks",
                   {{"standard_streams.h", "inline constexpr int kBlockBytes = 4096;",
                     "inline constexpr int kBlockBytes = 1024;"}},
                   "at most one read per 4 KiB of input"},
        Regression{"Leak", {{"main.cpp", "      delete child;\n", ""}}, "flat peak memory"},
        Regression{"LseekAPass",
                   {{"choice.cpp", "#include <cctype>", "#include <unistd.h>\n\n#include <cctype>"},
                    {"choice.cpp", "  int read = kNothingStored;",
                     "  lseek(0, 0, SEEK_CUR);\n  int read = kNothingStored;"}},
                   "at most 2.0004 system calls of any kind per answered pass"}),
    testing::PrintToStringParamName());

// A figure as the page writes it, where 1,034.3 is 1034.3.
double figure(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  return std::stod(text);
}

// The page's text, each line ended by a blank rather than a line feed, so that a sentence reads
// whole across the lines it is wrapped over.
std::string proseOf(const std::string& path) {
  std::string prose = testsupport::contentsOf(path);
  std::replace(prose.begin(), prose.end(), '\n', ' ');
  return prose;
}

// The cells after the first of the page's table row whose first cell is `label`.
std::vector<double> rowOf(const std::string& path, const std::string& label) {
  for (const std::string& line : testsupport::linesOf(testsupport::contentsOf(path))) {
    if (!line.starts_with("| " + label + " |")) continue;
    std::vector<double> cells;
    std::size_t at = line.find('|', 2);
    for (std::size_t next = line.find('|', at + 1); next != std::string::npos;
         at = next, next = line.find('|', at + 1)) {
      cells.push_back(figure(line.substr(at + 1, next - at - 1)));
    }
    return cells;
  }
  ADD_FAILURE() << path << " has no table row \"" << label << "\"";
  return {};
}

// What bench/lineage.sh sets its variable `name` to.
std::string settingOf(const std::string& name) {
  std::smatch match;
  const std::string script = testsupport::contentsOf(BENCH_DIR "/lineage.sh");
  if (!std::regex_search(script, match, std::regex("\n" + name + "=([0-9.]+)\n"))) {
    ADD_FAILURE() << "bench/lineage.sh sets no " << name;
    return "0";
  }
  return match[1];
}

// The matches of `pattern` in the page's prose, each with its groups read as figures.
std::vector<std::vector<double>> statedIn(const std::string& prose, const std::string& pattern) {
  std::vector<std::vector<double>> found;
  const std::regex expression(pattern);
  for (auto match = std::sregex_iterator(prose.begin(), prose.end(), expression);
       match != std::sregex_iterator(); ++match) {
    std::vector<double> figures;
    for (std::size_t group = 1; group < match->size(); ++group) {
      figures.push_back(figure((*match)[group]));
    }
    found.push_back(figures);
  }
  if (found.empty()) ADD_FAILURE() << "the page states nothing that matches " << pattern;
  return found;
}

// A figure of the page printed as the page prints its ratios.
std::string ratio(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// The page's table of figures per pass, column by column: lineage, the C++ floor, the C floor.
struct PageFigures {
  std::vector<double> instructions = rowOf(PERFORMANCE_PAGE, "instructions");
  std::vector<double> writes = rowOf(PERFORMANCE_PAGE, "`write` calls");
  std::vector<double> reads = rowOf(PERFORMANCE_PAGE, "reads of standard input");
  std::vector<double> calls = rowOf(PERFORMANCE_PAGE, "system calls of any kind");
};

// The figures that the page gives for lineage meet the targets that the script holds it to, and
// the page states those targets as the script sets them. A figure of lineage's own cannot be held
// to a run here, as it depends on the build and on the CPU's instruction set.
TEST(PerformancePage, GivesFiguresThatMeetTheTargetsThatTheScriptHolds) {
  const PageFigures page;
  ASSERT_EQ(page.instructions.size(), 3U);
  ASSERT_EQ(page.writes.size(), 3U);
  ASSERT_EQ(page.reads.size(), 3U);
  ASSERT_EQ(page.calls.size(), 3U);
  const std::string maxInstructions = settingOf("maxInstructions");
  const std::string maxOverFloor = settingOf("maxOverFloor");
  const std::string writesPerPass = settingOf("writesPerPass");
  const std::string maxCallsPerPass = settingOf("maxCallsPerPass");
  const std::string flatKiB = settingOf("flatKiB");
  EXPECT_LE(page.instructions[0], std::stod(maxInstructions));
  EXPECT_LE(page.instructions[0], std::stod(maxOverFloor) * page.instructions[1]);
  EXPECT_EQ(page.writes[0], std::stod(writesPerPass));
  EXPECT_LE(page.calls[0], std::stod(maxCallsPerPass));
  // No program makes a call a pass but its writes and its reads.
  for (std::size_t column = 0; column < 3; ++column) {
    EXPECT_NEAR(page.calls[column], page.writes[column] + page.reads[column], 1e-9) << column;
  }
  const std::string prose = proseOf(PERFORMANCE_PAGE);
  const std::vector<std::string> targets = {
      "at most " + maxInstructions + " instructions per answered pass, and at most " +
          maxOverFloor + " times the C++ floor's",
      "exactly " + writesPerPass + " writes and at most " + maxCallsPerPass +
          " system calls of any kind per answered pass",
      "at most " + flatKiB + " KiB above"};
  for (const std::string& target : targets) {
    EXPECT_NE(prose.find(target), std::string::npos) << "the page does not say: " << target;
  }
}

// Each figure that the prose works out from the table is the table's: the ratio to the C++
// floor and the buffers' cost above it, the parts of a pass, which add up to the whole, the
// figures of a run without AVX2, and the earlier figures, which differ from today's in the
// buffers alone.
TEST(PerformancePage, StatesWhatItsTableGives) {
  const PageFigures page;
  ASSERT_EQ(page.instructions.size(), 3U);
  const double lineage = page.instructions[0];
  const double floor = page.instructions[1];
  const std::string prose = proseOf(PERFORMANCE_PAGE);
  for (const std::vector<double>& stated :
       statedIn(prose, R"((\d\.\d{3}) times the C\+\+ floor's instructions: its buffers cost )"
                       R"((\d+\.\d) instructions)")) {
    EXPECT_EQ(ratio(stated[0]), ratio(lineage / floor));
    EXPECT_NEAR(stated[1], lineage - floor, 0.05);
  }
  std::vector<double> parts;
  bool inParts = false;
  for (const std::string& line : testsupport::linesOf(testsupport::contentsOf(PERFORMANCE_PAGE))) {
    if (line == "| part of an answered pass | instructions |") inParts = true;
    if (!inParts || line.starts_with("| part ") || line.starts_with("|---")) continue;
    if (!line.starts_with("|")) break;
    const std::size_t last = line.rfind('|', line.size() - 2);
    parts.push_back(figure(line.substr(last + 1, line.size() - last - 2)));
  }
  ASSERT_FALSE(parts.empty()) << "the page has no table of the parts of a pass";
  double whole = 0;
  for (const double part : parts) whole += part;
  // Each part is rounded to a tenth, so their sum may stray by half a tenth for each.
  EXPECT_NEAR(whole, lineage, 0.05 * static_cast<double>(parts.size()));
  for (const std::vector<double>& stated :
       statedIn(prose, R"(a pass took (\d+\.\d) instructions for `lineage` and (\d+\.\d) for )"
                       R"(the C\+\+ floor, (\d+\.\d) more each, while the ratio stayed )"
                       R"((\d\.\d{3}) and the C floor's (\d+\.\d))")) {
    EXPECT_NEAR(stated[0] - lineage, stated[2], 0.05);
    EXPECT_NEAR(stated[1] - floor, stated[2], 0.05);
    EXPECT_EQ(ratio(stated[3]), ratio(stated[0] / stated[1]));
    EXPECT_EQ(stated[4], page.instructions[2]);
  }
  const double buffers = parts[2];
  for (const std::vector<double>& stated :
       statedIn(prose, R"((\d+\.\d)(?: instructions of a pass)?, and a pass (\d[\d,]*\.\d))")) {
    EXPECT_NEAR(stated[1] - stated[0], lineage - buffers, 0.5)
        << "a pass of " << stated[1] << " with buffers of " << stated[0];
  }
}

}  // namespace
