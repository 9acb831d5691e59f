#include "pages.h"

#include <gtest/gtest.h>
#include <stdio.h>  // popen and pclose, which <cstdio> need not declare

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::string inTree(const std::string& path) {
  return std::filesystem::path(path).lexically_relative(TESTED_SOURCE_DIR).string();
}

Lines linesOf(const std::string& text) {
  Lines lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text.append(line).append("\n");
  return text;
}

std::string Block::where() const { return document + ":" + std::to_string(line); }

std::string Block::kind() const { return key.substr(0, key.find(' ')); }

std::string Block::name() const {
  const std::size_t start = key.find(' ');
  if (start == std::string::npos) return "";
  return key.substr(start + 1, key.find(": ", start) - start - 1);
}

std::string Block::part() const {
  const std::size_t colon = key.find(": ");
  return colon == std::string::npos ? "" : key.substr(colon + 2);
}

namespace {

// The marker of a Markdown page's block and of a manual page's display.
constexpr std::string_view kMarkerOpen = "<!-- checked: ";
constexpr std::string_view kMarkerClose = " -->";
constexpr std::string_view kRoffMarkerOpen = ".\\\" checked: ";

// What a marker line says, "KEY" or "KEY; with EXPERIMENT", or "" for any other line.
std::string markerOf(const std::string& line) {
  if (line.starts_with(kRoffMarkerOpen)) return line.substr(kRoffMarkerOpen.size());
  if (!line.starts_with(kMarkerOpen) || !line.ends_with(kMarkerClose)) return "";
  return line.substr(kMarkerOpen.size(), line.size() - kMarkerOpen.size() - kMarkerClose.size());
}

// Gives `block` the key and the experiment that the marker line `line` says.
void mark(Block& block, const std::string& line) {
  const std::string marker = markerOf(line);
  constexpr std::string_view kWith = "; with ";
  const std::size_t with = marker.find(kWith);
  block.key = marker.substr(0, with);
  if (with != std::string::npos) block.with = marker.substr(with + kWith.size());
}

// A line of a manual page's display as the reader sees it.
std::string unescaped(std::string line, const std::string& where) {
  for (std::size_t at = line.find('\\'); at != std::string::npos; at = line.find('\\', at)) {
    if (line.compare(at, 2, "\\&") == 0) {
      line.erase(at, 2);
    } else if (line.compare(at, 2, "\\-") == 0) {
      line.erase(at, 1);
      ++at;
    } else {
      throw std::runtime_error(
          std::string(where).append(": an escape the reader does not know: ").append(line));
    }
  }
  return line;
}

// Throws where line `at` is a marker and the next line does not open a block with `opening`.
void expectBlockAfterMarker(const std::string& page, const Lines& lines, std::size_t at,
                            std::string_view opening, std::string_view block) {
  if (markerOf(lines[at]).empty()) return;
  if (at + 1 < lines.size() && lines[at + 1].starts_with(opening)) return;
  throw std::runtime_error(page + ":" + std::to_string(at + 1) + ": no " + std::string(block) +
                           " follows " + lines[at]);
}

std::vector<Block> markdownBlocksOf(const std::string& page, const Lines& lines) {
  std::vector<Block> blocks;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    expectBlockAfterMarker(page, lines, at, "```", "fenced block");
    if (!lines[at].starts_with("```")) continue;
    Block block{page, static_cast<int>(at + 1), lines[at].substr(3), "", "", {}};
    if (at > 0) mark(block, lines[at - 1]);
    const auto end = std::find(lines.begin() + static_cast<std::ptrdiff_t>(at + 1), lines.end(),
                               std::string("```"));
    if (end == lines.end()) throw std::runtime_error(block.where() + ": the block does not end");
    block.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(at + 1), end);
    at = static_cast<std::size_t>(end - lines.begin());
    blocks.push_back(std::move(block));
  }
  return blocks;
}

std::vector<Block> manualPageBlocksOf(const std::string& page, const Lines& lines) {
  std::vector<Block> blocks;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    expectBlockAfterMarker(page, lines, at, ".Bd ", "display");
    if (!lines[at].starts_with(".Bd ")) continue;
    Block block{page, static_cast<int>(at + 1), lines[at], "", "", {}};
    if (at > 0) mark(block, lines[at - 1]);
    for (++at; at < lines.size() && lines[at] != ".Ed"; ++at) {
      block.lines.push_back(unescaped(lines[at], page + ":" + std::to_string(at + 1)));
    }
    if (at == lines.size()) throw std::runtime_error(block.where() + ": the display does not end");
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// The blocks of a document whose lines are `lines`.
std::vector<Block> blocksIn(const std::string& document, const Lines& lines) {
  return document.ends_with(".md") ? markdownBlocksOf(document, lines)
                                   : manualPageBlocksOf(document, lines);
}

}  // namespace

std::vector<Block> blocksOf(const std::string& document) {
  return blocksIn(document, linesOf(contentsOf(document)));
}

Lines linesOutsideBlocks(const std::string& document) {
  Lines lines = linesOf(contentsOf(document));
  const std::vector<Block> blocks = blocksIn(document, lines);
  // From the last block back, so that each earlier block's line still counts from the top.
  for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
    const auto opening = lines.begin() + (block->line - 1);
    lines.erase(opening, opening + static_cast<std::ptrdiff_t>(block->lines.size()) + 2);
  }
  return lines;
}

MarkedBlocks::MarkedBlocks(const std::string& page) {
  for (Block& block : blocksOf(page)) {
    if (block.key.empty()) continue;
    if (!byKey_.emplace(block.key, blocks_.size()).second) {
      throw std::runtime_error(block.where() + ": two blocks are marked " + block.key);
    }
    blocks_.push_back(std::move(block));
  }
}

const Block& MarkedBlocks::block(const std::string& key) const {
  const auto found = byKey_.find(key);
  if (found == byKey_.end()) {
    throw std::runtime_error("no block is marked " + key +
                             (blocks_.empty() ? "" : " in " + blocks_.front().document));
  }
  return blocks_[found->second];
}

namespace {

// Whether `path` names a page: a Markdown file or a manual page.
bool isPage(const std::filesystem::path& path) {
  return path.extension() == ".md" || path.extension() == ".1";
}

// The pages that git tracks under `root`, or none where git cannot tell: no git, no work tree, or
// a folder that the work tree leaves out, as a build tree.
std::optional<std::vector<std::string>> trackedPagesOf(const std::string& root) {
  // popen runs the command with /bin/sh, so that the reader needs none of the tests' runners; the
  // folder is quoted for the shell, each of its quotes closed, escaped and opened again.
  std::string quoted = "'";
  for (const char c : root) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  const std::string command = "cd " + quoted +
                              " && git rev-parse --is-inside-work-tree >/dev/null 2>&1 && "
                              "! git check-ignore -q . && git ls-files -z -- '*.md' '*.1' "
                              "</dev/null 2>/dev/null";
  std::string listed;
  FILE* const git = popen(command.c_str(), "r");
  if (git == nullptr) return std::nullopt;
  std::array<char, 4096> chunk{};
  for (std::size_t got = 0; (got = std::fread(chunk.data(), 1, chunk.size(), git)) > 0;) {
    listed.append(chunk.data(), got);
  }
  if (pclose(git) != 0) return std::nullopt;
  std::vector<std::string> pages;
  std::istringstream names(listed);
  for (std::string name; std::getline(names, name, '\0');) {
    const std::string path = (std::filesystem::path(root) / name).string();
    // A file that the index holds may have gone from the work tree.
    if (std::filesystem::is_regular_file(path)) pages.push_back(path);
  }
  return pages;
}

// The pages under `root` without git: at the top of a tree that holds docs/, its README.md, what
// docs/ holds and the manual pages; under any other folder, every page. Folders named .git, and
// build trees, which hold CMakeCache.txt, are left out.
std::vector<std::string> walkedPagesOf(const std::string& root) {
  namespace fs = std::filesystem;
  const bool top = fs::is_directory(fs::path(root) / "docs");
  std::vector<std::string> pages;
  for (auto entry = fs::recursive_directory_iterator(root); entry != fs::end(entry); ++entry) {
    const fs::path& path = entry->path();
    if (entry->is_directory() &&
        (path.filename() == ".git" || fs::exists(path / "CMakeCache.txt"))) {
      entry.disable_recursion_pending();
    } else if (entry->is_regular_file() && isPage(path)) {
      const fs::path relative = path.lexically_relative(root);
      if (!top || path.extension() == ".1" || relative == "README.md" ||
          *relative.begin() == "docs") {
        pages.push_back(path.string());
      }
    }
  }
  return pages;
}

}  // namespace

std::vector<std::string> pagesOf(const std::string& root) {
  std::optional<std::vector<std::string>> tracked = trackedPagesOf(root);
  std::vector<std::string> pages = tracked ? std::move(*tracked) : walkedPagesOf(root);
  std::sort(pages.begin(), pages.end());
  return pages;
}

std::vector<ShownRun> runsIn(const Block& block) {
  std::vector<ShownRun> runs;
  for (std::size_t at = 0; at < block.lines.size(); ++at) {
    const std::string& line = block.lines[at];
    if (line.starts_with("$ ")) {
      runs.push_back({line.substr(2), block.line + 1 + static_cast<int>(at), {}});
    } else if (!runs.empty()) {
      runs.back().shown.push_back(line);
    }
  }
  return runs;
}

std::vector<Block> transcriptBlocksOf(const std::string& document) {
  std::vector<Block> blocks = blocksOf(document);
  if (document.ends_with(".md")) {
    std::erase_if(blocks, [](const Block& block) { return block.info != "text"; });
  }
  return blocks;
}

namespace {

// The anchor that a Markdown renderer gives a heading: its text in lower case, without the
// characters that are neither letters, digits, blanks, hyphens nor underscores, blanks made
// hyphens.
std::string anchorOf(std::string_view heading) {
  std::string anchor;
  for (const char character : heading) {
    const auto byte = static_cast<unsigned char>(character);
    if (std::isalnum(byte) || character == '-' || character == '_') {
      anchor += static_cast<char>(std::tolower(byte));
    } else if (character == ' ') {
      anchor += '-';
    }
  }
  return anchor;
}

// The anchors of a Markdown page's headings, outside its fenced blocks.
std::set<std::string> anchorsIn(const std::string& page) {
  static const std::regex kHeading("#+ (.*)");
  std::set<std::string> anchors;
  for (const std::string& line : linesOutsideBlocks(page)) {
    std::smatch match;
    if (std::regex_match(line, match, kHeading)) anchors.insert(anchorOf(match[1].str()));
  }
  return anchors;
}

// The words of a link's text, each run of white space made one blank, without backticks.
std::string wordsOf(std::string text) {
  std::erase(text, '`');
  static const std::regex kBlanks(R"(\s+)");
  text = std::regex_replace(text, kBlanks, " ");
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// The number of the lesson that a link's words name, as "lesson 3", "Lesson 3" or the title
// "3. In the machine", or "" where they name none.
std::string lessonNamedBy(const std::string& words) {
  static const std::regex kLesson(R"((?:^|\W)[Ll]esson (\d+)\b|^(\d+)\. )");
  std::smatch match;
  if (!std::regex_search(words, match, kLesson)) return "";
  return match[1].matched ? match[1].str() : match[2].str();
}

// Whether a link's words are a path, as "teardown/base.h", "docs/" or "teardown.1": one word
// that holds a slash or ends in an extension.
bool namesAPath(const std::string& words) {
  static const std::regex kPath(R"([\w./-]*/[\w./-]*|[\w.-]+\.([A-Za-z]\w*|\d))");
  return std::regex_match(words, kPath);
}

// Whether `target`, a file or folder that a link leads to, is the path `named` that its words
// give: the path's last parts are the target's, or the target is the README of the folder named.
bool isThePathNamed(std::filesystem::path target, const std::string& named) {
  target = target.lexically_normal();
  if (target.filename().empty()) target = target.parent_path();
  std::filesystem::path path = std::filesystem::path(named).lexically_normal();
  if (path.filename().empty()) path = path.parent_path();
  const auto endsWith = [](const std::filesystem::path& whole, const std::filesystem::path& end) {
    const std::vector<std::filesystem::path> parts(whole.begin(), whole.end());
    const std::vector<std::filesystem::path> last(end.begin(), end.end());
    return !last.empty() && last.size() <= parts.size() &&
           std::equal(last.rbegin(), last.rend(), parts.rbegin());
  };
  return endsWith(target, path) ||
         (target.filename() == "README.md" && endsWith(target.parent_path(), path));
}

// Why a link's words name another page than the one that it leads to, or "": words that name a
// lesson lead to that lesson's page, lessons/N-*.md, and words that are a path lead to that path.
std::string wordsFault(const std::string& words, const std::filesystem::path& target) {
  if (const std::string lesson = lessonNamedBy(words); !lesson.empty()) {
    const std::string file = target.filename().string();
    const bool lessons = target.lexically_normal().parent_path().filename() == "lessons";
    if (!lessons || !file.starts_with(lesson + "-") || !file.ends_with(".md")) {
      return "names lesson " + lesson + " and leads to " + target.string();
    }
  }
  if (namesAPath(words) && !isThePathNamed(target, words)) {
    return "names " + words + " and leads to " + target.string();
  }
  return "";
}

}  // namespace

void expectLinksHold(const std::string& page) {
  // A link's words, and its target: a path without a scheme, a heading's anchor, or both.
  static const std::regex kLink(R"(\[([^\]]*)\]\(([^)#:\s]*)(#[^)\s]*)?\))");
  const std::string text = contentsOf(page);
  const std::filesystem::path folder = std::filesystem::path(page).parent_path();
  int links = 0;
  for (auto link = std::sregex_iterator(text.begin(), text.end(), kLink);
       link != std::sregex_iterator(); ++link) {
    ++links;
    const std::string words = wordsOf((*link)[1].str());
    const std::string path = (*link)[2].str();
    const std::filesystem::path target = path.empty() ? std::filesystem::path(page) : folder / path;
    if (!std::filesystem::exists(target)) {
      ADD_FAILURE() << page << " links to " << path << ", which does not exist";
      continue;
    }
    if (const std::string fault = wordsFault(words, target); !fault.empty()) {
      ADD_FAILURE() << page << ": the link [" << words << "](" << path << ") " << fault;
    }
    if ((*link)[3].matched) {
      const std::string anchor = (*link)[3].str().substr(1);
      EXPECT_TRUE(anchorsIn(target.string()).contains(anchor))
          << page << " links to #" << anchor << ", which " << target.string() << " lacks";
    }
  }
  EXPECT_GT(links, 0) << page;
}

}  // namespace testsupport
