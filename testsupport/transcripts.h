#ifndef TESTSUPPORT_TRANSCRIPTS_H
#define TESTSUPPORT_TRANSCRIPTS_H

#include <string>
#include <string_view>

namespace testsupport {

// Expects the document to show at least one run of `command`, and each to be what the program
// shows when it is replayed on a terminal: the test waits for each prompt that the run shows and
// types the rest of that line. A run starts at the line "$ " followed by the command, and ends at
// the next line that starts with "$ " or at the end of its example. The examples are the ```text
// blocks of a Markdown file, and the literal displays of a manual page, whose escapes \& and \-
// are read as roff reads them.
void expectTranscriptsMatch(const std::string& document, std::string_view command,
                            const std::string& program, std::string_view prompt);

}  // namespace testsupport

#endif  // TESTSUPPORT_TRANSCRIPTS_H
