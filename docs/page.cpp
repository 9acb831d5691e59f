/*
 * Reads Markdown pages and holds what they show to files, reports and the output of commands. A
 * page is read whole and mostly handled as lines: some functions find its fenced blocks, headings
 * and links, others reduce a tool's raw output to the form that the pages use, so that the two can
 * be compared. Malformed pages, such as one with a block that does not end, throw
 * std::runtime_error, while a page that says something untrue is reported as a GoogleTest failure.
 * The shell helpers build on each other, the last one running a page's commands and comparing
 * their output with the text around them.
 */
#include "page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "run.h"

namespace page {

std::string contentsOf(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(file), {}};
}

// A last line counts with or without its line feed, and empty text gives no lines, so
// joined(linesOf("a")) is "a\n".
Lines linesOf(const std::string& text) {
  Lines lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\n");
  return text;
}

CheckedBlocks::CheckedBlocks(const std::string& page) {
  constexpr std::string_view kOpen = "<!-- checked: ";
  constexpr std::string_view kClose = " -->";
  const Lines lines = linesOf(contentsOf(page));
  for (auto line = lines.begin(); line != lines.end(); ++line) {
    if (!line->starts_with(kOpen) || !line->ends_with(kClose)) continue;
    // For "<!-- checked: leak -->", 22 characters less 14 and 4 leave the 4 of "leak".
    const std::string key = line->substr(kOpen.size(), line->size() - kOpen.size() - kClose.size());
    // The test for the end comes first, since the next line may not exist; past this check,
    // stepping two lines on reaches at most the end.
    if (std::next(line) == lines.end() || !std::next(line)->starts_with("```")) {
      throw std::runtime_error("no fenced block follows " + *line);
    }
    const auto first = std::next(line, 2);
    // Moving the loop's own iterator to the closing fence keeps lines inside the block from being
    // taken for markers.
    line = std::find(first, lines.end(), "```");
    if (line == lines.end()) throw std::runtime_error("the block of " + key + " does not end");
    // emplace keeps the block already there and reports the clash, so a repeated key throws
    // instead of replacing the first block.
    if (!blocks_.emplace(key, Lines(first, line)).second) {
      throw std::runtime_error("two blocks are checked as " + key);
    }
  }
}

// The reference points into the map and lasts only as long as this object.
const Lines& CheckedBlocks::operator[](const std::string& key) const {
  const auto found = blocks_.find(key);
  if (found == blocks_.end()) throw std::runtime_error("no block of the page is checked as " + key);
  return found->second;
}

namespace {

// The anchor that a Markdown renderer gives a heading: its text in lower case, without the
// characters that are neither letters, digits, blanks, hyphens nor underscores, blanks made
// hyphens.
std::string anchorOf(std::string_view heading) {
  std::string anchor;
  for (const char character : heading) {
    // std::isalnum and std::tolower are undefined for negative values, which a plain char can hold
    // for bytes outside ASCII.
    const auto byte = static_cast<unsigned char>(character);
    if (std::isalnum(byte) || character == '-' || character == '_') {
      anchor += static_cast<char>(std::tolower(byte));
    } else if (character == ' ') {
      // Blanks are not merged: "Read & write" loses its "&" and becomes "read--write".
      anchor += '-';
    }
  }
  return anchor;
}

// The anchors of a Markdown page's headings, outside its fenced blocks.
std::set<std::string> anchorsIn(const std::string& page) {
  static const std::regex kHeading("#+ (.*)");
  std::set<std::string> anchors;
  bool inBlock = false;
  for (const std::string& line : linesOf(contentsOf(page))) {
    // Opening and closing fences both flip the state, so a shell comment such as "# build" inside
    // a block is not taken for a heading.
    if (line.starts_with("```")) inBlock = !inBlock;
    std::smatch match;
    if (!inBlock && std::regex_match(line, match, kHeading))
      anchors.insert(anchorOf(match[1].str()));
  }
  return anchors;
}

}  // namespace

void expectLinksHold(const std::string& page) {
  // A link's target: a path without a scheme, a heading's anchor, or both.
  static const std::regex kLink(R"(\]\(([^)#:\s]*)(#[^)\s]*)?\))");
  // The regex iterators point into this string, so it must outlive the loop.
  const std::string text = contentsOf(page);
  const std::filesystem::path folder = std::filesystem::path(page).parent_path();
  int links = 0;
  for (auto link = std::sregex_iterator(text.begin(), text.end(), kLink);
       link != std::sregex_iterator(); ++link) {
    ++links;
    const std::string path = (*link)[1].str();
    // A link with only an anchor, as "](#usage)", means the page itself; other paths start from
    // the page's folder, not the working directory.
    const std::filesystem::path target = path.empty() ? std::filesystem::path(page) : folder / path;
    if (!std::filesystem::exists(target)) {
      ADD_FAILURE() << page << " links to " << path << ", which does not exist";
      // Reading the headings of a missing file would throw and end the check before the remaining
      // links.
      continue;
    }
    if ((*link)[2].matched) {
      const std::string anchor = (*link)[2].str().substr(1);
      EXPECT_TRUE(anchorsIn(target.string()).contains(anchor))
          << page << " links to #" << anchor << ", which " << target.string() << " lacks";
    }
  }
  EXPECT_GT(links, 0) << page;
}

namespace {

// Whether a line of an excerpt shows a line of a report: in full, or up to its " ..." when it
// leaves out the end of the line.
bool shows(std::string_view reported, std::string_view excerpted) {
  if (excerpted.ends_with(" ...")) {
    // Dropping three characters keeps the blank: "Invalid read ..." shows "Invalid read of size 8"
    // but not "Invalid reads".
    return reported.starts_with(excerpted.substr(0, excerpted.size() - 3));
  }
  return reported == excerpted;
}

}  // namespace

// Takes the runs one by one, each searched for after the end of the one before. For the excerpt A,
// "...", C and the report A, B, C, D, A is found at 0, the search goes on from 1, and C is found
// at 2.
void expectExcerpt(const Lines& excerpt, const Lines& report) {
  ASSERT_FALSE(excerpt.empty());
  auto from = report.begin();
  for (auto part = excerpt.begin();; ++part) {
    const auto partEnd = std::find(part, excerpt.end(), "...");
    // A "..." at the start or end of the excerpt leaves an empty run. Searching for it would fail
    // once the report is used up, since the result would equal report.end().
    if (part != partEnd) {
      const auto found = std::search(from, report.end(), part, partEnd, shows);
      ASSERT_NE(found, report.end()) << "the report does not hold, after the lines found before:\n"
                                     << joined(Lines(part, partEnd)) << "The report:\n"
                                     << joined(report);
      from = found + (partEnd - part);
    }
    if (partEnd == excerpt.end()) return;
    part = partEnd;
  }
}

// Works on its own copy, line by line, so "^" in a pattern means the start of each line. In
// `with`, "$&" and "$1" stand for the match and its first group.
Lines masked(Lines lines, const std::regex& pattern, const std::string& with) {
  for (std::string& line : lines) line = std::regex_replace(line, pattern, with);
  return lines;
}

Lines asShown(const std::string& report) {
  static const std::regex kProcessNumber("^==[0-9]+== ?");
  static const std::regex kAddress("0x[0-9a-f]+");
  // "==12== at 0x4f: f" becomes "at 0x...: f"; only one blank after the process number goes, so
  // deeper indentation stays.
  return masked(masked(linesOf(report), kProcessNumber, ""), kAddress, "0x...");
}

Lines asShownMachineCode(const std::string& listing) {
  static const std::regex kLineAddress(R"(^\s*[0-9a-f]+:\s*)");
  static const std::regex kBlanks(R"(\s+)");
  static const std::regex kTargetAddress(R"(\b[0-9a-f]+ <)");
  Lines lines;
  for (std::string line : linesOf(listing)) {
    line = std::regex_replace(line, kLineAddress, "");
    // Must precede the next pattern, which expects one blank before "<". "  1139:\tcall   1030
    // <puts>" becomes "call 1030 <puts>" here and "call ... <puts>" next. It also leaves at most
    // one blank at either end, so removing a single character there is enough.
    line = std::regex_replace(line, kBlanks, " ");
    line = std::regex_replace(line, kTargetAddress, "... <");
    if (line.starts_with(' ')) line.erase(0, 1);
    if (line.ends_with(' ')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

Lines diagnostics(const std::string& err) {
  static const std::regex kLocated(R"(<stdin>:\d+:\d+: ((fatal error|error|warning): .*))");
  Lines found;
  for (const std::string& line : linesOf(err)) {
    std::smatch match;
    // The whole line must match, so notes, source excerpts and messages located in other files are
    // left out; "<stdin>:3:5: error: x" gives "error: x".
    if (std::regex_match(line, match, kLocated)) found.push_back(match[1]);
  }
  return found;
}

testsupport::Outcome runInShell(const std::string& commands, const std::string& folder) {
  // sh takes the argument after the script as $0, so the folder needs no escaping inside the
  // script. The exec redirects the shell itself, and the commands after it inherit that.
  return testsupport::run({"/bin/sh", "-c", "exec 2>&1 && cd \"$0\" && " + commands, folder},
                          {.name = "InShell", .from = testsupport::Input::kNullDevice});
}

testsupport::Outcome runAsShown(const std::string& commands) {
  static const std::regex kShownBuild(R"((\./)?build/(default|test)/)");
  return runInShell(std::regex_replace(commands, kShownBuild, BUILD_DIR "/"), SOURCE_DIR);
}

void expectShellExamplesMatch(const std::string& page) {
  const Lines lines = linesOf(contentsOf(page));
  int examples = 0;
  for (auto line = lines.begin(); line != lines.end(); ++line) {
    if (*line != "```text") continue;
    const auto end = std::find(line, lines.end(), "```");
    if (end == lines.end()) throw std::runtime_error("an example of " + page + " does not end");
    std::string commands;
    std::string shown;
    // All commands of a block run together in one shell, so a variable set by one holds for the
    // next, and their outputs are compared as one text, not command by command.
    for (auto inside = std::next(line); inside != end; ++inside) {
      if (inside->starts_with("$ ")) {
        commands.append(inside->substr(2)).append("\n");
      } else {
        shown.append(*inside).append("\n");
      }
    }
    // Comes before the check for commands so that blocks without any are skipped whole too.
    line = end;
    if (commands.empty()) continue;
    ++examples;
    const testsupport::Outcome outcome = runAsShown(commands);
    // Only the output is compared, not the exit status, so an example may show a command that
    // fails.
    EXPECT_EQ(outcome.out, shown) << "in " << page << ", the commands:\n" << commands;
  }
  // Without this, a page whose examples are no longer recognised would pass with nothing run.
  EXPECT_GT(examples, 0) << "no example of commands in " << page;
}

}  // namespace page
