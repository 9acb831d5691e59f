#ifndef TESTSUPPORT_REPLAY_H
#define TESTSUPPORT_REPLAY_H

#include <regex>
#include <string>
#include <string_view>

#include "pages.h"
#include "process.h"

// The replay of what the pages show: a program's runs on a terminal, shell commands as a reader
// types them, and the tools' reports and machine code made to read as the pages show them.
namespace testsupport {

// Expects `transcript`, what a terminal shows after a program's command line, to be what
// `program` shows when it is replayed on a terminal: the test waits for each prompt that a line
// of the transcript starts with, within a bound, and then types the rest of that line. `where`
// names the transcript in a failure. Returns what the program wrote on standard error, which has
// a pipe of its own, and its status, for the caller to check where the transcript says them.
Outcome expectTranscriptMatches(const Lines& transcript, const std::string& program,
                                std::string_view prompt, const std::string& where);

// Expects the document to show at least one run of `command`, and each to be what `program`
// shows when it is replayed, as expectTranscriptMatches replays it, with nothing on standard
// error and the status 0, since a run that the document shows ends normally.
void expectTranscriptsMatch(const std::string& document, std::string_view command,
                            const std::string& program, std::string_view prompt);

// Expects a report to hold an excerpt of it: runs of lines that follow each other in the report,
// in order, with a line "..." between two runs for the lines left out. A line of the excerpt that
// ends in " ..." shows only the start of its line of the report, and one that starts with "... "
// only its end.
void expectExcerpt(const Lines& excerpt, const Lines& report);

// Whether `shown`, a line of a block, shows `reported`, a line of a report: in full, up to its
// " ..." when it leaves out the end of the line, or from its "... " when it leaves out the start.
bool showsLine(std::string_view reported, std::string_view shown);

// `lines` with each match of `pattern` replaced by `with`.
Lines masked(Lines lines, const std::regex& pattern, const std::string& with);

// A tool's report as the pages show it: without the process number that starts a line, as
// "==1234==", and with each address shown as 0x....
Lines asShown(const std::string& report);

// Machine code as the pages show it: each line without the address at its start, each run of
// blanks made one, and each address that a call or a jump names, and each distance before
// (%rip), shown as "..."; without the nops that pad a function out, and the blank lines at its end.
Lines asShownMachineCode(const std::string& listing);

// The errors and warnings that a compiler wrote about its standard input or a source file, without
// their place.
Lines diagnostics(const std::string& err);

// Runs shell commands in `folder`, with standard output and standard error on one pipe, so that
// tools write no colours, and standard input at its end.
Outcome runInShell(const std::string& commands, const std::string& folder);

// Runs shell commands as a reader of the pages types them, from the top of the source tree, with
// standard output and standard error on one pipe, so that tools write no colours, and standard
// input at its end. The paths of the default and the test build in the commands name this build,
// whose programs are built the same.
Outcome runAsShown(const std::string& commands);

// Expects a block that shows commands, on lines that start with "$ ", to show what they print when
// they run in one shell: all its lines that do not start with "$ ". A block with no command fails.
void expectShellExampleMatches(const Block& block);

}  // namespace testsupport

#endif  // TESTSUPPORT_REPLAY_H
