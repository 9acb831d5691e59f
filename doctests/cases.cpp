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
  // The marker as the page writes it, whole, so that no key that starts another one matches it.
  const std::string said = block.key + (block.with.empty() ? "" : "; with " + block.with);
  const auto marker = std::find_if(page.begin(), page.end(), [&](const std::string& line) {
    return line == "<!-- checked: " + said + " -->" || line == ".\\\" checked: " + said;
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

SortedOutputs sortedOutputs(const std::vector<Block>& outputs) {
  SortedOutputs sorted;
  for (const Block& output : outputs) {
    const std::string part = output.part();
    if (part.empty() || part == "libc++") {
      sorted.whole.push_back(output);
    } else if (part == "g++" || part == "clang++") {
      sorted.perCompiler.push_back(output);
    } else {
      sorted.groups.push_back(output);
    }
  }
  return sorted;
}

namespace {

// Whether `output`, one of a command's whole outputs, is the one for this build's library.
bool isForThisLibrary(const Block& output, std::size_t outputs) {
#ifdef _LIBCPP_VERSION
  return output.part() == "libc++" || outputs == 1;
#else
  return output.part().empty() || outputs == 1;
#endif
}

}  // namespace

void expectCommandShows(const Block& command, const SortedOutputs& outputs, const Printer& print) {
  const std::string text = joined(command.lines);
  for (const Block& output : outputs.perCompiler) {
    static const std::regex kGpp(R"((^|[^+\w])g\+\+ )");
    expectBlockShows(output, text,
                     print(std::regex_replace(text, kGpp, "$1" + output.part() + " ")));
  }
  if (outputs.whole.empty() && outputs.groups.empty()) return;
  const std::string printed = print(text);
  for (const Block& output : outputs.whole) {
    if (isForThisLibrary(output, outputs.whole.size())) expectBlockShows(output, text, printed);
  }
  if (outputs.groups.empty()) return;
  const std::vector<std::string> groups = groupsOf(printed);
  if (groups.size() != outputs.groups.size()) {
    ADD_FAILURE() << command.where() << ": the command prints " << groups.size()
                  << " groups, and its page shows another number of groups, "
                  << outputs.groups.size() << ":\n"
                  << printed;
    return;
  }
  for (std::size_t at = 0; at < groups.size(); ++at) {
    expectBlockShows(outputs.groups[at], text, groups[at]);
  }
}

namespace {

// The lines of a diagnostics block that it gives for `compiler`: each line of the block names its
// compiler, then says what that compiler writes.
Lines diagnosticsFor(const Lines& shown, std::string_view compiler) {
  Lines lines;
  for (const std::string& line : shown) {
    const std::size_t nameEnd = line.find(' ');
    const std::string name = line.substr(0, nameEnd);
    if (name != "g++" && name != "clang++") {
      ADD_FAILURE() << "a line of diagnostics names no compiler of the lessons: " << line;
    } else if (name == compiler) {
      lines.push_back(line.substr(line.find_first_not_of(' ', nameEnd)));
    }
  }
  return lines;
}

}  // namespace

void expectDiagnosticsShow(const Block& diagnostics, std::string_view compiler,
                           const testsupport::Outcome& outcome) {
  const Lines said = diagnosticsFor(diagnostics.lines, compiler);
  const bool errs = std::any_of(said.begin(), said.end(), [](const std::string& line) {
    return line.starts_with("error: ") || line.starts_with("fatal error: ");
  });
  EXPECT_EQ(outcome.status != 0, errs)
      << diagnostics.where() << ": " << compiler << (errs ? " gave an error and" : " gave none and")
      << " exited with " << outcome.status << "\n"
      << outcome.out;
  EXPECT_EQ(testsupport::diagnostics(outcome.out), said) << diagnostics.where() << "\n"
                                                         << outcome.out;
}

}  // namespace lessons
