#ifndef DOCTESTS_CASES_H
#define DOCTESTS_CASES_H

#include <string>
#include <vector>

#include "pages.h"

// How a case of the pages is read, as docs/testing.md tells: what a command prints, made to read
// as its block shows it, and compared with the block by the block's kind.
namespace lessons {

using testsupport::Block;
using testsupport::Lines;

// Whether the shell command `command` runs `tool`, as a word of its own.
bool runs(const std::string& command, const std::string& tool);

// What `command` printed, as `block` shows it: valgrind's process numbers left out, and each
// address masked where the block shows "0x..."; machine code, which the command disassembles or
// writes with -S -o -, as testsupport::asShownMachineCode shows it.
Lines asTheBlockShows(const Block& block, const std::string& command, const std::string& printed);

// Expects `printed`, what `command` printed, to be what `block` shows: the same lines, with the
// last line's ending, for an output, where a line that ends in " ..." or starts with "... " shows
// only the start or the end of its line, and lines of them in order for an excerpt. A failure
// names the block and the first line that differs. Where VIRTUAL_DISPATCH_REWRITE_BLOCKS is set, a
// stale output whose lines leave nothing out is rewritten with what the command printed.
void expectBlockShows(const Block& block, const std::string& command, const std::string& printed);

// Writes `lines` into the page of `block` in place of its lines, finding the block by its marker,
// which stays where it is however earlier blocks of the page have grown or shrunk.
void rewriteBlock(const Block& block, const Lines& lines);

// The groups of grep's output, which it writes a line "--" between.
std::vector<std::string> groupsOf(const std::string& printed);

}  // namespace lessons

#endif  // DOCTESTS_CASES_H
