#ifndef DOCTESTS_CASES_H
#define DOCTESTS_CASES_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pages.h"
#include "process.h"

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

// The outputs and excerpts of one command, by how they are compared with what it prints.
struct SortedOutputs {
  std::vector<Block> whole;        // all that it prints, or, as a part libc++, in a libc++ build
  std::vector<Block> perCompiler;  // what it prints with g++, or with clang++ in its place
  std::vector<Block> groups;       // the groups of grep's output, in order
};

// The outputs and excerpts of a command sorted by their parts, as docs/testing.md tells.
SortedOutputs sortedOutputs(const std::vector<Block>& outputs);

// What a command prints when it runs `typed`, its text as typed or with clang++ for g++.
using Printer = std::function<std::string(const std::string& typed)>;

// Expects each of `outputs`, the outputs of `command`, to be what `print` gives of it: a
// per-compiler output with its compiler for g++, a whole output for this build's library, and each
// group in its order, of as many as the command prints.
void expectCommandShows(const Block& command, const SortedOutputs& outputs, const Printer& print);

// Expects `outcome`, what `compiler` said of a diagnostics block's command, to be the block's lines
// for that compiler, without their places, and to fail exactly where they give an error.
void expectDiagnosticsShow(const Block& diagnostics, std::string_view compiler,
                           const testsupport::Outcome& outcome);

}  // namespace lessons

#endif  // DOCTESTS_CASES_H
