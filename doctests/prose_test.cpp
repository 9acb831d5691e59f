// Holds the words of the pages to what the programs, their Windows tables and the tree really are:
// the manual pages' exit status, reads and Windows facts, the allocations that docs/failures.md
// counts, the presets, paths and guidelines that the pages name, and the order of the free store's
// messages in the README's sequence diagram.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pages.h"
#include "run.h"
#include "test_tree.h"
#include "tools.h"

namespace {

using testsupport::Block;
using testsupport::contentsOf;
using testsupport::inTree;
using testsupport::Lines;
using testsupport::linesOf;
using testsupport::Outcome;

// One of the two programs, with its manual page and its Windows table.
struct Program {
  std::string name;
  std::string path;
  std::string withoutMemory;  // its test-only twin, whose allocations fail where a test says
  std::string manualPage;
  std::string windowsTable;
};

const Program kTeardown{"teardown", BUILD_DIR "/teardown/teardown",
                        BUILD_DIR "/teardown/teardown_without_memory",
                        SOURCE_DIR "/teardown/teardown.1", SOURCE_DIR "/teardown/windows_test.sh"};
const Program kLineage{"lineage", BUILD_DIR "/lineage/lineage",
                       BUILD_DIR "/lineage/lineage_without_memory", SOURCE_DIR "/lineage/lineage.1",
                       SOURCE_DIR "/lineage/windows_test.sh"};
const Program kPrograms[] = {kTeardown, kLineage};

const std::string kReadme = SOURCE_DIR "/README.md";
const std::string kFailuresPage = SOURCE_DIR "/docs/failures.md";
const std::string kPlatformsPage = SOURCE_DIR "/docs/platforms.md";

const testsupport::Prerequisite kBash = testsupport::findTool("bash", "bash");

// The text with each run of white space made one blank.
std::string oneLine(const std::string& text) {
  static const std::regex kBlanks(R"(\s+)");
  return std::regex_replace(text, kBlanks, " ");
}

// A Markdown page's prose, outside its blocks, on one line.
std::string proseOf(const std::string& page) {
  return oneLine(testsupport::joined(testsupport::linesOutsideBlocks(page)));
}

// The lines of a manual page's section `.Sh NAME` on one line, its escapes \& and \- read as roff
// shows them.
std::string sectionOf(const std::string& page, const std::string& name) {
  const Lines lines = linesOf(contentsOf(page));
  auto line = std::find(lines.begin(), lines.end(), ".Sh " + name);
  if (line == lines.end()) throw std::runtime_error(page + " has no section " + name);
  std::string text;
  for (++line; line != lines.end() && !line->starts_with(".Sh "); ++line) text += *line + " ";
  text = std::regex_replace(text, std::regex(R"(\\&)"), "");
  return oneLine(std::regex_replace(text, std::regex(R"(\\-)"), "-"));
}

// The first group of each match of `pattern` in `text`.
std::vector<std::string> allOf(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> found;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern);
       match != std::sregex_iterator(); ++match) {
    found.push_back((*match)[1].str());
  }
  return found;
}

// What a program writes to a pipe for `input`, with its allocations failing as `failing` says.
Outcome runOnPipes(const std::string& program, const std::string& input,
                   const std::string& failing = "") {
  return testsupport::run({program},
                          {.name = "OnPipes", .input = input, .failingAllocations = failing});
}

// Normal runs of each program, which end with the status that its page gives a normal run: every
// kind of answer, an empty input, and one that does not start with a number.
const std::vector<std::pair<std::string, std::string>> kNormalRuns{
    {"teardown", "1\n"}, {"teardown", "0\n"},      {"teardown", ""},     {"teardown", "abc\n"},
    {"lineage", "-1\n"}, {"lineage", "1\n2\n7\n"}, {"lineage", "abc\n"}, {"lineage", ""},
};

// Each page's EXIT STATUS says with which status its program exits when the run ends normally,
// and with which when something failed, as "exits 0 when ..." and "exits 1 when something failed";
// the programs exit so.
TEST(ManualPages, GiveTheStatusWithWhichEachProgramExits) {
  static const std::regex kExits(R"(exits (\d+) when ([^.]*))");
  for (const Program& program : kPrograms) {
    const std::string section = sectionOf(program.manualPage, "EXIT STATUS");
    std::vector<std::string> normal;
    std::vector<std::string> failed;
    for (auto match = std::sregex_iterator(section.begin(), section.end(), kExits);
         match != std::sregex_iterator(); ++match) {
      const bool failure = (*match)[2].str().find("fail") != std::string::npos;
      (failure ? failed : normal).push_back((*match)[1].str());
    }
    ASSERT_EQ(normal.size(), 1U) << inTree(program.manualPage) << ": the status of a normal run";
    ASSERT_EQ(failed.size(), 1U) << inTree(program.manualPage) << ": the status of a failure";
    for (const auto& [name, input] : kNormalRuns) {
      if (name != program.name) continue;
      EXPECT_EQ(std::to_string(runOnPipes(program.path, input).status), normal[0])
          << inTree(program.manualPage) << ", for the input \"" << input << "\"";
    }
    const Outcome full = testsupport::run(
        {program.path},
        {.name = "FullDevice", .input = "1\n", .to = testsupport::Output::kFullDevice});
    EXPECT_EQ(std::to_string(full.status), failed[0])
        << inTree(program.manualPage) << ": " << full.err;
  }
}

// What strace shows of a program's reads of standard input, a file that holds `input`, with the
// reads that `failing` names failing, in strace's "when" form, or none where it is "".
struct TracedReads {
  Outcome outcome;
  std::vector<int> sizes;   // the size that each read asks for
  std::vector<bool> fails;  // whether each read failed
};

TracedReads tracedReads(const std::string& program, const std::string& input,
                        const std::string& failing) {
  const std::string folder = testsupport::scratch("traced_reads");
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/input";
  const std::string trace = folder + "/trace";
  std::ofstream(file, std::ios::binary) << input;
  std::vector<std::string> command{
      testsupport::kStrace.path, "-qq", "-o", trace, "-P", file, "-e", "trace=read"};
  if (!failing.empty()) {
    command.insert(command.end(), {"-e", "inject=read:error=EIO:when=" + failing});
  }
  command.insert(command.end(), {"/bin/sh", "-c", "exec \"$0\" <\"$1\"", program, file});
  TracedReads traced{testsupport::run(command, {.name = "TracedReads"}), {}, {}};
  static const std::regex kRead(R"(read\(0, .*, (\d+)\)\s+=\s+(-?\d+).*)");
  for (const std::string& line : linesOf(contentsOf(trace))) {
    std::smatch match;
    if (!std::regex_match(line, match, kRead)) continue;
    traced.sizes.push_back(std::stoi(match[1]));
    traced.fails.push_back(match[2] == "-1");
  }
  std::filesystem::remove_all(folder);
  return traced;
}

// Words that would say that a failed read is made again.
const std::regex kRetrying(
    R"(\b(retr(y|ies|ied)|again|once more|(tried|tries|try) (a|an)?\s*(second|other|next)|re-?read)\b)",
    std::regex::icase);

// Each page says that a read of standard input that fails ends the input, as "goes on as at the end
// of input", and never that it is made again; a read that fails once leaves the program as the end
// of input leaves it, with no read after it.
TEST(ManualPages, SayThatAFailedReadEndsTheInputAsTheProgramsDo) {
  SKIP_WITHOUT(testsupport::kStrace);
  static const std::regex kReadError(R"lit(read error:" Ar reason (.*?)(\.It |\.El))lit");
  for (const Program& program : kPrograms) {
    const std::string page = contentsOf(program.manualPage);
    std::smatch retrying;
    EXPECT_FALSE(std::regex_search(page, retrying, kRetrying))
        << inTree(program.manualPage) << " says that a read is made again: " << retrying[0];
    const std::string section = sectionOf(program.manualPage, "EXIT STATUS");
    std::smatch item;
    ASSERT_TRUE(std::regex_search(section, item, kReadError)) << inTree(program.manualPage);
    EXPECT_NE(item[1].str().find("as at the end of input"), std::string::npos)
        << inTree(program.manualPage) << ": what a read error leads to: " << item[1];

    const TracedReads failed = tracedReads(program.path, "1\n-1\n", "1");
    EXPECT_EQ(failed.fails, std::vector<bool>{true})
        << program.name << "'s reads after a failed one";
    EXPECT_EQ(failed.outcome.out, runOnPipes(program.path, "").out)
        << program.name << " after a failed read, against the end of input";
    EXPECT_EQ(failed.outcome.err, program.name + ": read error: Input/output error\n");
  }
}

// Each page that gives the size of the blocks in which standard input is read, as "in blocks of up
// to 4 KiB" or "one for each block of 4 KiB", gives the size that each program's reads ask for.
TEST(Pages, GiveTheSizeOfTheBlocksThatTheProgramsRead) {
  SKIP_WITHOUT(testsupport::kStrace);
  static const std::regex kBlocks(R"(blocks? of (?:up to )?(\d+) KiB)");
  std::set<int> asked;
  // Blanks before the number, so that it takes more than one block to reach it.
  const std::string input = std::string(10'000, ' ') + "1\n-1\n";
  for (const Program& program : kPrograms) {
    const TracedReads traced = tracedReads(program.path, input, "");
    EXPECT_GT(traced.sizes.size(), 2U) << program.name;
    asked.insert(traced.sizes.begin(), traced.sizes.end());
  }
  ASSERT_EQ(asked.size(), 1U) << "the programs' reads ask for more than one size";
  int given = 0;
  for (const std::string& page : testsupport::pagesOf(SOURCE_DIR)) {
    const std::string text = page.ends_with(".md") ? proseOf(page) : oneLine(contentsOf(page));
    for (const std::string& size : allOf(text, kBlocks)) {
      ++given;
      EXPECT_EQ(std::stoi(size) * 1024, *asked.begin())
          << inTree(page) << ": blocks of " << size << " KiB";
    }
  }
  EXPECT_GT(given, 0) << "no page gives the size of the blocks";
}

// A row of a Windows table, each column by its name, "name" included.
using TableRow = std::map<std::string, std::string>;

// The rows of a program's Windows table as bash reads them: the table runs with a `row` of its own
// that prints each row's columns instead of running the program.
std::vector<TableRow> rowsOf(const Program& program) {
  const std::string script =
      "source() { builtin source \"$@\" && "
      "row() { printf 'name=%s\\0' \"$1\" && shift && printf '%s\\0' \"$@\" && printf '\\n\\0'; } "
      "&& transcripts() { :; } && finish() { :; }; } && builtin source \"$0\" README PAGE true";
  const Outcome outcome =
      testsupport::run({kBash.path, "-c", script, program.windowsTable}, {.name = "TableRows"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  std::vector<TableRow> rows(1);
  std::istringstream stream(outcome.out);
  for (std::string field; std::getline(stream, field, '\0');) {
    if (field == "\n") {
      rows.emplace_back();
      continue;
    }
    const std::size_t equals = field.find('=');
    rows.back()[field.substr(0, equals)] = field.substr(equals + 1);
  }
  rows.pop_back();
  EXPECT_GT(rows.size(), 5U) << inTree(program.windowsTable);
  return rows;
}

// The column of a row, or its default, as the table runner gives it.
std::string columnOf(const TableRow& row, const std::string& column) {
  static const std::map<std::string, std::string> kDefaults{
      {"from", "pipe"}, {"to", "pipe"}, {"status", "0"}};
  if (const auto given = row.find(column); given != row.end()) return given->second;
  const auto fallback = kDefaults.find(column);
  return fallback == kDefaults.end() ? "" : fallback->second;
}

// The mode in which the table shows standard input read: "binary" where a file's next reader
// starts just after the number, its carriage returns counted as the file's own bytes, or "text".
std::string modeShownBy(const std::vector<TableRow>& rows) {
  for (const TableRow& row : rows) {
    const std::string input = columnOf(row, "input");
    const std::string next = columnOf(row, "next");
    if (columnOf(row, "from") != "file" || !next.starts_with("\r\n") || !input.ends_with(next)) {
      continue;
    }
    const std::string used = input.substr(0, input.size() - next.size());
    if (!used.empty() && std::isdigit(static_cast<unsigned char>(used.back())) != 0) {
      return "binary";
    }
  }
  return "text";
}

// Expects what `text` says of Windows to be what the tables show: the mode in which standard input
// is read, the reason that a read of a directory or a closed input gives, and the reason and the
// status of a write to a pipe whose reader has gone.
void expectWindowsFacts(const std::string& text, const std::vector<TableRow>& rows,
                        const std::string& where) {
  static const std::regex kMode(R"(\bin (\w+) mode\b)");
  static const std::regex kReadReason(R"(read error: ([A-Z][A-Za-z ]*[a-z]))");
  static const std::regex kWriteReason(R"(write error: ([A-Z][A-Za-z ]*[a-z]))");
  static const std::regex kExits(R"(\bexits (?:with status )?(\d+))");
  const std::vector<std::string> modes = allOf(text, kMode);
  const std::vector<std::string> readReasons = allOf(text, kReadReason);
  const std::vector<std::string> writeReasons = allOf(text, kWriteReason);
  const std::vector<std::string> statuses = allOf(text, kExits);
  EXPECT_EQ(modes, std::vector<std::string>{modeShownBy(rows)}) << where << ": the input's mode";
  ASSERT_FALSE(readReasons.empty()) << where << " gives no reason for a failed read";
  ASSERT_FALSE(writeReasons.empty()) << where << " gives no reason for a failed write";
  ASSERT_EQ(statuses.size(), 1U) << where << ": the status after a failed write";
  int unreadable = 0;
  int gone = 0;
  for (const TableRow& row : rows) {
    const std::string err = columnOf(row, "err");
    const std::string from = columnOf(row, "from");
    if (from == "directory" || from == "closed") {
      ++unreadable;
      for (const std::string& reason : readReasons) {
        EXPECT_TRUE(err.ends_with("read error: " + reason + "\n"))
            << where << ": read error: " << reason << ", where row " << columnOf(row, "name")
            << " gives " << err;
      }
    }
    if (columnOf(row, "to") == "gone") {
      ++gone;
      for (const std::string& reason : writeReasons) {
        EXPECT_TRUE(err.ends_with("write error: " + reason + "\n"))
            << where << ": write error: " << reason << ", where row " << columnOf(row, "name")
            << " gives " << err;
      }
      EXPECT_EQ(columnOf(row, "status"), statuses[0]) << where << ", row " << columnOf(row, "name");
    }
  }
  EXPECT_GT(unreadable, 0) << "no row reads a directory or a closed input";
  EXPECT_GT(gone, 0) << "no row writes to a pipe whose reader has gone";
}

// Each manual page's WINDOWS section, and the platforms page, say of Windows what the Windows
// tables, which CI runs under Wine, show.
TEST(WindowsFacts, AreWhatTheWindowsTablesShow) {
  SKIP_WITHOUT(kBash);
  std::vector<TableRow> both;
  for (const Program& program : kPrograms) {
    const std::vector<TableRow> rows = rowsOf(program);
    expectWindowsFacts(sectionOf(program.manualPage, "WINDOWS"), rows,
                       inTree(program.manualPage) + "'s WINDOWS");
    both.insert(both.end(), rows.begin(), rows.end());
  }
  expectWindowsFacts(proseOf(kPlatformsPage), both, inTree(kPlatformsPage));
}

// The place of each ordinal that the pages count allocations and choices with.
const std::map<std::string, int> kOrdinals{{"first", 1},  {"second", 2}, {"third", 3},
                                           {"fourth", 4}, {"fifth", 5},  {"sixth", 6}};

// The place that an ordinal names, failing the test for a word that is none.
int placeOf(const std::string& ordinal, const std::string& where) {
  const auto place = kOrdinals.find(ordinal);
  EXPECT_NE(place, kOrdinals.end()) << where << ": " << ordinal << " is no ordinal";
  return place == kOrdinals.end() ? 0 : place->second;
}

// The number of FAILING_ALLOCATIONS=N in the first block of the page whose commands run `twin`.
std::string failingInExampleOf(const std::string& page, const std::string& twin) {
  static const std::regex kFailing(R"(FAILING_ALLOCATIONS=(\d+) )");
  for (const Block& block : testsupport::blocksOf(page)) {
    for (const std::string& line : block.lines) {
      std::smatch match;
      if (line.starts_with("$ ") && line.find(twin) != std::string::npos &&
          std::regex_search(line, match, kFailing)) {
        return match[1];
      }
    }
  }
  throw std::runtime_error(page + " shows no run of " + twin + " with FAILING_ALLOCATIONS");
}

// docs/failures.md counts the allocations of the twins as its own examples and the twins count
// them: "FAILING_ALLOCATIONS=2 fails the program's second allocation", teardown's first allocation
// is the Derived itself, whose failure builds nothing, and its second the buffer, whose failure
// undoes the Base part, as the example fails it; in lineage each choice allocates one object.
TEST(FailuresPage, CountsTheAllocationsAsTheTwinsCountThem) {
  static const std::regex kFailsTheNth(
      R"(`FAILING_ALLOCATIONS=(\d+)` fails the program's (\w+) allocation)");
  static const std::regex kObject(R"(the (\w+) allocation is the `Derived` itself)");
  static const std::regex kBuffer(R"(the (\w+)(?: allocation)?(?: is)? its buffer)");
  static const std::regex kChoice(R"(each 1 or 2 allocates one object, so the (\w+) choice fails)");
  const std::string prose = proseOf(kFailuresPage);
  const std::string where = inTree(kFailuresPage);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(prose, match, kFailsTheNth)) << where;
  EXPECT_EQ(std::to_string(placeOf(match[2], where)), match[1].str()) << where << ": " << match[0];

  ASSERT_TRUE(std::regex_search(prose, match, kObject)) << where << ": teardown's object";
  const int object = placeOf(match[1], where);
  ASSERT_TRUE(std::regex_search(prose, match, kBuffer)) << where << ": teardown's buffer";
  const int buffer = placeOf(match[1], where);
  EXPECT_EQ(std::to_string(buffer), failingInExampleOf(kFailuresPage, "teardown_without_memory"))
      << where << ": the allocation of the buffer, against the example that fails it";
  const Lines derived = linesOf(runOnPipes(kTeardown.path, "1\n").out);
  ASSERT_EQ(derived.size(), 6U);
  const std::string prompt = derived.front().substr(0, derived.front().find(": ") + 2);
  const Outcome noObject = runOnPipes(kTeardown.withoutMemory, "1\n", std::to_string(object));
  EXPECT_EQ(noObject.out, prompt) << where << ": when the Derived itself cannot be allocated";
  const Outcome noBuffer = runOnPipes(kTeardown.withoutMemory, "1\n", std::to_string(buffer));
  EXPECT_EQ(noBuffer.out, derived.front() + "\n" + derived.back() + "\n")
      << where << ": when the buffer cannot be allocated, only the Base part is built and undone";

  ASSERT_TRUE(std::regex_search(prose, match, kChoice)) << where << ": lineage's choice";
  EXPECT_EQ(std::to_string(placeOf(match[1], where)),
            failingInExampleOf(kFailuresPage, "lineage_without_memory"))
      << where << ": " << match[0];
}

}  // namespace
