#ifndef DOCS_PAGE_H
#define DOCS_PAGE_H

#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "process.h"

namespace page {

using Lines = std::vector<std::string>;

std::string contentsOf(const std::string& path);
Lines linesOf(const std::string& text);
std::string joined(const Lines& lines);

// The checked blocks of a Markdown page: each is the fenced block right after a line
// "<!-- checked: KEY -->", which a test compares with what the real programs and tools print.
class CheckedBlocks {
 public:
  explicit CheckedBlocks(const std::string& page);

  // The block checked as `key`; throws if the page has none.
  const Lines& operator[](const std::string& key) const;

 private:
  std::map<std::string, Lines, std::less<>> blocks_;
};

// Expects each relative link of a Markdown page to name a file that exists, and each link to a
// heading, on the page or in another one, to name a heading that the page has.
void expectLinksHold(const std::string& page);

// Expects a report to hold an excerpt of it: runs of lines that follow each other in the report,
// in order, with a line "..." between two runs for the lines left out. A line of the excerpt that
// ends in " ..." shows only the start of its line of the report.
void expectExcerpt(const Lines& excerpt, const Lines& report);

// `lines` with each match of `pattern` replaced by `with`.
Lines masked(Lines lines, const std::regex& pattern, const std::string& with);

// A tool's report as the pages show it: without the process number that starts a line, as
// "==1234==", and with each address shown as 0x....
Lines asShown(const std::string& report);

// Machine code as the pages show it: each line without the address at its start, each run of
// blanks made one, and each address that a call or a jump names shown as "...".
Lines asShownMachineCode(const std::string& listing);

// The errors and warnings that a compiler wrote about its standard input, without their place.
Lines diagnostics(const std::string& err);

// Runs shell commands in `folder`, with standard output and standard error on one pipe, so that
// tools write no colours, and standard input at its end.
testsupport::Outcome runInShell(const std::string& commands, const std::string& folder);

// Runs shell commands as a reader of the pages types them, from the top of the source tree, with
// standard output and standard error on one pipe, so that tools write no colours, and standard
// input at its end. The paths of the default and the test build in the commands name this build,
// whose programs are built the same.
testsupport::Outcome runAsShown(const std::string& commands);

// Expects each ```text example of a page that shows commands, on lines that start with "$ ", to be
// what they print when they run in one shell: all lines that do not start with "$ ".
void expectShellExamplesMatch(const std::string& page);

}  // namespace page

#endif  // DOCS_PAGE_H
