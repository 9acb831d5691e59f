/*
 * Checks the terminal sessions quoted in a Markdown file against a real program. Each session is
 * cut out as text, and its prompt lines supply the input for a fresh run. What the terminal then
 * shows must equal the whole session, typed answers included.
 */
#include "readme_transcripts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "program.h"

namespace testsupport {

std::vector<std::string> readmeTranscripts(const std::string& markdownFile,
                                           std::string_view command) {
  std::ifstream file(markdownFile);
  if (!file) throw std::runtime_error("cannot read " + markdownFile);
  const std::string commandLine = "$ " + std::string(command);
  std::vector<std::string> transcripts;
  bool inTextBlock = false;
  bool inRun = false;
  for (std::string line; std::getline(file, line);) {
    if (!inTextBlock) {
      inTextBlock = line == "```text";
    } else if (line.starts_with("```")) {
      inTextBlock = inRun = false;
    } else if (line.starts_with("$ ")) {
      // Another command's line ends the run too, so its output is left out.
      inRun = line == commandLine;
      if (inRun) transcripts.emplace_back();
    } else if (inRun) {
      transcripts.back().append(line).append("\n");
    }
  }
  return transcripts;
}

std::string replay(const std::string& program, std::string_view prompt,
                   std::string_view transcript) {
  Program terminal({program}, Console::kEchoingTerminal);
  std::string shown;
  std::istringstream lines{std::string(transcript)};
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(prompt)) continue;
    // Typing only once the prompt has come keeps the echo behind it: with the prompt "> ", the
    // line "> 1+2" sends "1+2", whose echo the next read or finish collects.
    shown += terminal.readThrough(prompt);
    terminal.type(line.substr(prompt.size()) + "\n");
  }
  shown += terminal.finish().out;
  return withLineFeeds(shown);
}

void expectTranscriptsMatch(const std::string& markdownFile, std::string_view command,
                            const std::string& program, std::string_view prompt) {
  const std::vector<std::string> transcripts = readmeTranscripts(markdownFile, command);
  // With no transcripts the loop compares nothing, so a mistyped command would otherwise pass.
  EXPECT_FALSE(transcripts.empty()) << "no transcript of " << command << " in " << markdownFile;
  for (const std::string& transcript : transcripts) {
    EXPECT_EQ(replay(program, prompt, transcript), transcript);
  }
}

}  // namespace testsupport
