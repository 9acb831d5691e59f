#ifndef TESTSUPPORT_README_TRANSCRIPTS_H
#define TESTSUPPORT_README_TRANSCRIPTS_H

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The lines that a terminal shows after the command line of each run of `command` in the `text`
// blocks of a Markdown file. A run starts at a line "$ " followed by the command, and ends at the
// next line that starts with "$ " or at the end of its block.
std::vector<std::string> readmeTranscripts(const std::string& markdownFile,
                                           std::string_view command);

// Runs a program on an echoing terminal, answering each prompt in `transcript` with the rest of
// that line, and returns what the terminal showed, with its line ends turned into line feeds.
std::string replay(const std::string& program, std::string_view prompt,
                   std::string_view transcript);

// Expects at least one transcript of `command` in the Markdown file, and that each is what the
// program shows when it is replayed with the given prompt.
void expectTranscriptsMatch(const std::string& markdownFile, std::string_view command,
                            const std::string& program, std::string_view prompt);

}  // namespace testsupport

#endif  // TESTSUPPORT_README_TRANSCRIPTS_H
