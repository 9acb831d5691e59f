#ifndef TESTSUPPORT_PAGES_H
#define TESTSUPPORT_PAGES_H

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The one reader of the pages: the README, the pages under docs/ and the manual pages. It finds
// every block that a page shows, with its line, its info string and its key, the runs that a block
// shows, and the prose around the blocks, and it holds each link to where its words say. It runs
// nothing that a page shows.
namespace testsupport {

using Lines = std::vector<std::string>;

std::string contentsOf(const std::string& path);

// A path of the source tree from its top, as "docs/lessons/README.md", for a failure to name it.
std::string inTree(const std::string& path);
Lines linesOf(const std::string& text);
std::string joined(const Lines& lines);

// A block that a document shows: a fenced block of a Markdown page, between a line that starts
// with ``` and a line that is only ```, or a literal display of a manual page, between ".Bd
// -literal" and ".Ed", whose escapes \& and \- are read as roff reads them.
struct Block {
  std::string document;  // the document's path, as it was given to the reader
  int line = 0;          // the line of the opening fence or of .Bd, counted from 1
  std::string info;      // the fence's info string, as "text", or the display's ".Bd -literal ..."
  std::string key;       // KEY of the marker on the line before, as docs/testing.md tells; else ""
  std::string with;      // the experiment that its marker says is applied, or ""
  Lines lines;           // the lines inside, as a reader sees them

  // The document and the line, as "README.md:68", for a failure to name the block.
  std::string where() const;

  // The parts of a key "KIND NAME: PART": the first word, the words up to ": ", and the rest.
  std::string kind() const;
  std::string name() const;
  std::string part() const;
};

// A block as a failed test's parameter: its key and where it is.
inline void PrintTo(const Block& block, std::ostream* os) {
  *os << block.key << " (" << block.where() << ")";
}

// The kinds of marked block, each of which one runner checks, as docs/testing.md tells.
inline constexpr std::string_view kBlockKinds[] = {
    "command", "output", "excerpt", "diagnostics", "run",   "snippet", "patch",   "apply",
    "revert",  "build",  "msys2",   "picture",     "shell", "report",  "diagram", "steps",
};

// Every block of a document, in order. A document whose path ends in ".md" is read as Markdown,
// any other as a manual page. A block is marked by the line before it: "<!-- checked: KEY -->" on
// a Markdown page, and '.\" checked: KEY' on a manual page, where KEY may end in "; with
// EXPERIMENT". Throws for a block that does not end, a marker that no block follows, and an
// escape of a manual page that the reader does not know.
std::vector<Block> blocksOf(const std::string& document);

// The lines of a document outside its blocks, in order, with each block's opening and closing line
// left out too: a Markdown page's prose and headings, or a manual page's text outside its displays.
Lines linesOutsideBlocks(const std::string& document);

// The marked blocks of a page, by their keys.
class MarkedBlocks {
 public:
  // Throws when two blocks of the page are marked with the same key.
  explicit MarkedBlocks(const std::string& page);

  // The block marked `key`; throws, naming the page, if it has none.
  const Block& block(const std::string& key) const;

 private:
  std::vector<Block> blocks_;
  std::map<std::string, std::size_t, std::less<>> byKey_;
};

// The pages of the tree at `root`, sorted: its Markdown files and manual pages (files whose names
// end in ".1"). Where `root` is in a work tree of git, they are those that git tracks, so that a
// learner's own notes are none; elsewhere, at the top of a tree that holds docs/, they are its
// README.md, the pages under docs/ and the manual pages, and under any other folder every page,
// each outside .git and the build trees (folders that hold CMakeCache.txt).
std::vector<std::string> pagesOf(const std::string& root);

// A run that a block shows: a line "$ COMMAND", and the lines after it up to the next line that
// starts with "$ " or the block's end, as a terminal or a pipe shows them.
struct ShownRun {
  std::string command;  // what follows "$ " on the command's line
  int line = 0;         // the command's line in the document
  Lines shown;          // what the terminal shows after the command line
};

// The runs of a block, in order; lines before the first "$ " line belong to none.
std::vector<ShownRun> runsIn(const Block& block);

// The blocks of a document in which its runs of a program are shown: a Markdown page's ```text
// blocks, and every literal display of a manual page.
std::vector<Block> transcriptBlocksOf(const std::string& document);

// Expects each relative link of a Markdown page to name a file that exists, and each link to a
// heading, on the page or in another one, to name a heading that the page has. A link whose words
// name a lesson by its number, as "lesson 3" or "3. In the machine", leads to that lesson's page,
// lessons/3-*.md, and one whose words are a path, as `teardown/base.h`, leads to that path.
void expectLinksHold(const std::string& page);

}  // namespace testsupport

#endif  // TESTSUPPORT_PAGES_H
