#include "transcripts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "dialogue.h"

namespace testsupport {
namespace {

// A line of a manual page's literal display as the reader sees it.
std::string unescaped(std::string line) {
  for (std::size_t at = line.find('\\'); at != std::string::npos; at = line.find('\\', at)) {
    if (line.compare(at, 2, "\\&") == 0) {
      line.erase(at, 2);
    } else if (line.compare(at, 2, "\\-") == 0) {
      line.erase(at, 1);
    } else {
      throw std::runtime_error("an escape the tests do not read: " + line);
    }
  }
  return line;
}

// The lines of each example in a document, as a reader sees them.
std::vector<std::vector<std::string>> examplesIn(const std::string& document) {
  std::ifstream file(document);
  if (!file) throw std::runtime_error("cannot read " + document);
  const bool manualPage = !document.ends_with(".md");
  const std::string_view start = manualPage ? ".Bd -literal" : "```text";
  const std::string_view end = manualPage ? ".Ed" : "```";
  std::vector<std::vector<std::string>> examples;
  bool inExample = false;
  for (std::string line; std::getline(file, line);) {
    if (!inExample) {
      inExample = line.starts_with(start);
      if (inExample) examples.emplace_back();
    } else if (line == end) {
      inExample = false;
    } else {
      examples.back().push_back(manualPage ? unescaped(line) : line);
    }
  }
  return examples;
}

// Each run of `command` in a document, as the lines a terminal shows after the command line.
std::vector<std::string> transcriptsIn(const std::string& document, std::string_view command) {
  const std::string commandLine = "$ " + std::string(command);
  std::vector<std::string> transcripts;
  for (const std::vector<std::string>& example : examplesIn(document)) {
    bool inRun = false;
    for (const std::string& line : example) {
      if (line.starts_with("$ ")) {
        inRun = line == commandLine;
        if (inRun) transcripts.emplace_back();
      } else if (inRun) {
        transcripts.back().append(line).append("\n");
      }
    }
  }
  return transcripts;
}

// Replays a transcript on a terminal, and returns all that the terminal showed.
std::string replay(const std::string& program, std::string_view prompt,
                   std::string_view transcript) {
  Dialogue terminal(program, Console::kTerminal);
  std::string shown;
  std::istringstream lines{std::string(transcript)};
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(prompt)) continue;
    shown += terminal.waitFor(prompt);
    terminal.type(line.substr(prompt.size()) + "\n");
  }
  return shown + terminal.finish().out;
}

}  // namespace

void expectTranscriptsMatch(const std::string& document, std::string_view command,
                            const std::string& program, std::string_view prompt) {
  const std::vector<std::string> transcripts = transcriptsIn(document, command);
  EXPECT_FALSE(transcripts.empty()) << "no run of " << command << " in " << document;
  for (const std::string& transcript : transcripts) {
    EXPECT_EQ(replay(program, prompt, transcript), transcript) << "in " << document;
  }
}

}  // namespace testsupport
