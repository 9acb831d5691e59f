#include "cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <regex>

#include "lessons.h"
#include "replay.h"

namespace lessons {

using testsupport::joined;
using testsupport::linesOf;

bool runs(const std::string& command, const std::string& tool) {
  const std::regex word("(^|[^-+\\w./])" + std::regex_replace(tool, std::regex(R"(\+)"), R"(\+)") +
                        "($|[^-+\\w.])");
  return std::regex_search(command, word);
}

Lines asTheBlockShows(const Block& block, const std::string& command, const std::string& printed) {
  const bool masks = runs(command, "valgrind") ||
                     std::any_of(block.lines.begin(), block.lines.end(), [](const std::string& l) {
                       return l.find("0x...") != std::string::npos;
                     });
  const std::string text = masks ? joined(testsupport::asShown(printed)) : printed;
  const bool machineCode = command.find("objdump -d") != std::string::npos ||
                           command.find(" -S -o - ") != std::string::npos ||
                           command.find("disassemble") != std::string::npos;
  return machineCode ? testsupport::asShownMachineCode(text) : linesOf(text);
}

namespace {

// Whether a line of `block` leaves out the start or the end of its line.
bool leavesOutPartsOfLines(const Block& block) {
  return std::any_of(block.lines.begin(), block.lines.end(), [](const std::string& line) {
    return line.starts_with("... ") || line.ends_with(" ...");
  });
}

}  // namespace

void rewriteBlock(const Block& block, const Lines& lines) {
  Lines page = linesOf(testsupport::contentsOf(block.document));
  const auto marker = std::find_if(page.begin(), page.end(), [&](const std::string& line) {
    return line.find("checked: " + block.key) != std::string::npos;
  });
  ASSERT_NE(marker, page.end()) << block.where();
  const auto first = marker + 2;
  const auto end = std::find(first, page.end(), "```");
  ASSERT_NE(end, page.end()) << block.where();
  page.insert(page.erase(first, end), lines.begin(), lines.end());
  std::ofstream(block.document) << joined(page);
}

void expectBlockShows(const Block& block, const std::string& command, const std::string& printed) {
  const Lines lines = asTheBlockShows(block, command, printed);
  if (block.kind() == "excerpt") {
    SCOPED_TRACE(block.where() + ": the block marked " + block.key);
    testsupport::expectExcerpt(block.lines, lines);
  } else if (leavesOutPartsOfLines(block)) {
    EXPECT_EQ(lines.size(), block.lines.size())
        << block.where() << ": the block marked " << block.key << " is stale:\n"
        << printed;
    for (std::size_t at = 0; at < std::min(lines.size(), block.lines.size()); ++at) {
      EXPECT_TRUE(testsupport::showsLine(lines[at], block.lines[at]))
          << block.where() << ": the block marked " << block.key << " is stale; its line " << at + 1
          << " shows\n  " << block.lines[at] << "\nwhere the command printed\n  " << lines[at];
    }
  } else {
    const std::string shown = lines == linesOf(printed) ? printed : joined(lines);
    // The maintainer asks for each stale output to be rewritten with what its command prints.
    static const bool rewrites = std::getenv("VIRTUAL_DISPATCH_REWRITE_BLOCKS") != nullptr;
    if (rewrites && shown != joined(block.lines)) rewriteBlock(block, lines);
    lessons::expectShows(block, shown);
  }
}

std::vector<std::string> groupsOf(const std::string& printed) {
  std::vector<std::string> groups(1);
  for (const std::string& line : linesOf(printed)) {
    if (line == "--") {
      groups.emplace_back();
    } else {
      groups.back().append(line).append("\n");
    }
  }
  return groups;
}

}  // namespace lessons
