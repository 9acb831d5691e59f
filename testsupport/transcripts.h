#ifndef TESTSUPPORT_TRANSCRIPTS_H
#define TESTSUPPORT_TRANSCRIPTS_H

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Each run of `command` shown in a document, as the lines a terminal shows after the command line.
// A run starts at the line "$ " followed by the command, and ends at the next line that starts
// with "$ " or at the end of its example. The examples are the ```text blocks of a Markdown file,
// and the literal displays of a manual page, whose escapes \& and \- are read as roff reads them.
std::vector<std::string> transcriptsIn(const std::string& document, std::string_view command);

// Replays a transcript on a terminal: waits for each prompt that it shows and types the rest of
// that line, then returns all that the terminal showed.
std::string replay(const std::string& program, std::string_view prompt,
                   std::string_view transcript);

// Expects the document to show at least one run of `command`, and each to be what the program
// shows when it is replayed.
void expectTranscriptsMatch(const std::string& document, std::string_view command,
                            const std::string& program, std::string_view prompt);

}  // namespace testsupport

#endif  // TESTSUPPORT_TRANSCRIPTS_H
