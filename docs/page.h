#ifndef DOCS_PAGE_H
#define DOCS_PAGE_H

#include <functional>
#include <map>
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
