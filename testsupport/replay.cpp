#include "replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "dialogue.h"
#include "run.h"

namespace testsupport {

Outcome expectTranscriptMatches(const Lines& transcript, const std::string& program,
                                std::string_view prompt, const std::string& where) {
  Dialogue terminal(program, Console::kTerminal);
  std::string shown;
  for (const std::string& line : transcript) {
    if (!line.starts_with(prompt)) continue;
    shown += terminal.waitFor(prompt);
    terminal.type(line.substr(prompt.size()) + "\n");
  }
  Outcome outcome = terminal.finish();
  EXPECT_EQ(shown + outcome.out, joined(transcript))
      << "what the terminal shows of the run of " << where;
  outcome.out.clear();
  return outcome;
}

void expectTranscriptsMatch(const std::string& document, std::string_view command,
                            const std::string& program, std::string_view prompt) {
  int runs = 0;
  for (const Block& block : transcriptBlocksOf(document)) {
    for (const ShownRun& run : runsIn(block)) {
      if (run.command != command) continue;
      ++runs;
      const std::string where = document + ":" + std::to_string(run.line);
      const Outcome outcome = expectTranscriptMatches(run.shown, program, prompt, where);
      EXPECT_EQ(outcome.err, "") << "standard error of the run of " << where;
      EXPECT_EQ(outcome.status, 0) << "exit status of the run of " << where;
    }
  }
  EXPECT_GT(runs, 0) << "no run of " << command << " in " << document;
}

bool showsLine(std::string_view reported, std::string_view excerpted) {
  if (excerpted.ends_with(" ...")) {
    return reported.starts_with(excerpted.substr(0, excerpted.size() - 3));
  }
  if (excerpted.starts_with("... ")) return reported.ends_with(excerpted.substr(3));
  return reported == excerpted;
}

void expectExcerpt(const Lines& excerpt, const Lines& report) {
  ASSERT_FALSE(excerpt.empty());
  auto from = report.begin();
  for (auto part = excerpt.begin();; ++part) {
    const auto partEnd = std::find(part, excerpt.end(), "...");
    if (part != partEnd) {
      const auto found = std::search(from, report.end(), part, partEnd, showsLine);
      ASSERT_NE(found, report.end()) << "the report does not hold, after the lines found before:\n"
                                     << joined(Lines(part, partEnd)) << "The report:\n"
                                     << joined(report);
      from = found + (partEnd - part);
    }
    if (partEnd == excerpt.end()) return;
    part = partEnd;
  }
}

Lines masked(Lines lines, const std::regex& pattern, const std::string& with) {
  for (std::string& line : lines) line = std::regex_replace(line, pattern, with);
  return lines;
}

Lines asShown(const std::string& report) {
  static const std::regex kProcessNumber("^==[0-9]+== ?");
  // g++'s class dump writes an address after "0x" as 0x0x7f..., which stays 0x0x....
  static const std::regex kAddress("(0x)?0x[0-9a-f]+");
  return masked(masked(linesOf(report), kProcessNumber, ""), kAddress, "$010x...");
}

Lines asShownMachineCode(const std::string& listing) {
  static const std::regex kLineAddress(R"(^\s*[0-9a-f]+:\s*)");
  static const std::regex kBlanks(R"(\s+)");
  static const std::regex kTargetAddress(R"(\b[0-9a-f]+ <)");
  static const std::regex kRipDistance(R"(0x[0-9a-f]+\(%rip\))");
  Lines lines;
  for (std::string line : linesOf(listing)) {
    line = std::regex_replace(line, kLineAddress, "");
    line = std::regex_replace(line, kBlanks, " ");
    line = std::regex_replace(line, kTargetAddress, "... <");
    line = std::regex_replace(line, kRipDistance, "...(%rip)");
    if (line.starts_with(' ')) line.erase(0, 1);
    if (line.ends_with(' ')) line.pop_back();
    // The nops that pad a function out do nothing, and the pages leave them out.
    if (line.starts_with("nop")) continue;
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

Lines diagnostics(const std::string& err) {
  static const std::regex kLocated(R"(^([^ :]+):\d+:\d+: ((fatal error|error|warning): .*)$)");
  Lines found;
  for (const std::string& line : linesOf(err)) {
    std::smatch match;
    if (std::regex_match(line, match, kLocated)) found.push_back(match[2]);
  }
  return found;
}

Outcome runInShell(const std::string& commands, const std::string& folder) {
  return run({"/bin/sh", "-c", "exec 2>&1 && cd \"$0\" && " + commands, folder},
             {.name = "InShell", .from = Input::kNullDevice, .longest = kLongestCommand});
}

Outcome runAsShown(const std::string& commands) {
  static const std::regex kShownBuild(R"((\./)?build/(default|test)/)");
  return runInShell(std::regex_replace(commands, kShownBuild, TESTED_BUILD_DIR "/"),
                    TESTED_SOURCE_DIR);
}

void expectShellExampleMatches(const Block& block) {
  std::string commands;
  std::string shown;
  for (const std::string& line : block.lines) {
    if (line.starts_with("$ ")) {
      commands.append(line.substr(2)).append("\n");
    } else {
      shown.append(line).append("\n");
    }
  }
  if (commands.empty()) {
    ADD_FAILURE() << block.where() << " shows no command, on a line that starts with \"$ \"";
    return;
  }
  const Outcome outcome = runAsShown(commands);
  EXPECT_EQ(outcome.out, shown) << "in " << block.where() << ", the commands:\n" << commands;
}

}  // namespace testsupport
