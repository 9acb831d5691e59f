// Keeps the README, the pages under docs/ and the manual pages true. Every block that a page shows
// is read by a check, and a block that no check reads fails: the commands and runs that the pages
// show print what they show, the diagrams say what the headers and the programs do, the manual
// pages quote the programs' own prompts and report, and every link leads somewhere.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "pages.h"
#include "replay.h"
#include "run.h"
#include "test_tree.h"
#include "tools.h"

namespace {

using testsupport::Block;
using testsupport::contentsOf;
using testsupport::inTree;
using testsupport::joined;
using testsupport::kValgrind;
using testsupport::Lines;
using testsupport::linesOf;
using testsupport::Outcome;

const std::string kReadme = SOURCE_DIR "/README.md";

// One of the two programs, with what the pages and the tests know it by.
struct Program {
  std::string name;
  std::string path;           // the program of this build
  std::string withoutMemory;  // its test-only twin, whose allocations fail where a test says
  std::string manualPage;
  std::string readmeCommand;  // the command by which the README runs it
};

const Program kPrograms[] = {
    {"teardown", BUILD_DIR "/teardown/teardown", BUILD_DIR "/teardown/teardown_without_memory",
     SOURCE_DIR "/teardown/teardown.1", "./build/default/teardown/teardown"},
    {"lineage", BUILD_DIR "/lineage/lineage", BUILD_DIR "/lineage/lineage_without_memory",
     SOURCE_DIR "/lineage/lineage.1", "./build/default/lineage/lineage"},
};

// The block's page and line, from the top of the tree.
std::string whereIs(const Block& block) {
  return inTree(block.document) + ":" + std::to_string(block.line);
}

std::vector<std::string> pages() { return testsupport::pagesOf(SOURCE_DIR); }

// The text without the blanks at its start and its end.
std::string trimmed(const std::string& text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// Every block of every page that its marker gives the kind `kind`, as docs/testing.md tells.
std::vector<Block> blocksOfKind(std::string_view kind) {
  std::vector<Block> ofKind;
  for (const std::string& page : pages()) {
    for (Block& block : testsupport::blocksOf(page)) {
      if (block.kind() == kind) ofKind.push_back(std::move(block));
    }
  }
  return ofKind;
}

// The diagrams of the pages whose first line is `type`, as classDiagram.
std::vector<Block> diagramsOf(std::string_view type) {
  std::vector<Block> diagrams = blocksOfKind("diagram");
  std::erase_if(diagrams, [&](const Block& diagram) {
    return diagram.lines.empty() || diagram.lines[0] != type;
  });
  return diagrams;
}

// How a block of a kind that these tests read does not fit its kind, or "" where it fits.
std::string misfitOf(const Block& block) {
  const std::string kind = block.kind();
  const auto all = [&](std::string_view start) {
    return !block.lines.empty() &&
           std::all_of(block.lines.begin(), block.lines.end(),
                       [&](const std::string& line) { return line.starts_with(start); });
  };
  const bool showsCommands =
      std::any_of(block.lines.begin(), block.lines.end(),
                  [](const std::string& line) { return line.starts_with("$ "); });
  if (kind == "shell" && (block.info != "text" || !showsCommands)) {
    return "a shell block is a text block of commands, each after \"$ \", and what they print";
  }
  if (kind == "report" && (block.info != "text" || !all("NAME: "))) {
    return "a report is a text block whose every line starts with \"NAME: \"";
  }
  if (kind == "diagram" &&
      (block.info != "mermaid" || block.lines.empty() ||
       (block.lines[0] != "classDiagram" && block.lines[0] != "sequenceDiagram"))) {
    return "a diagram is a mermaid class diagram or sequence diagram";
  }
  if (kind == "steps" && block.info != "sh") return "steps are an sh block of commands to type";
  return "";
}

// Each block that these tests read is what its kind says, so that its runner can read it.
TEST(Pages, MarkEachBlockWithAKindThatFitsIt) {
  int read = 0;
  for (const char* kind : {"shell", "report", "diagram", "steps"}) {
    for (const Block& block : blocksOfKind(kind)) {
      ++read;
      EXPECT_EQ(misfitOf(block), "") << whereIs(block) << ": " << block.key;
    }
  }
  EXPECT_GT(read, 0);
}

// The link checker and the shell examples' runner meet every page that the tree holds.
TEST(Links, OfEveryPageLeadToFilesAndHeadingsThatExist) {
  int checked = 0;
  for (const std::string& page : pages()) {
    if (!page.ends_with(".md")) continue;
    ++checked;
    testsupport::expectLinksHold(page);
  }
  EXPECT_GT(checked, 1);
}

TEST(ShellExamples, PrintWhatThePagesShow) {
  std::set<std::string> showing;
  for (const Block& block : blocksOfKind("shell")) {
    showing.insert(block.document);
    testsupport::expectShellExampleMatches(block);
  }
  EXPECT_TRUE(showing.contains(SOURCE_DIR "/docs/failures.md"));
}

// The text that a mermaid diagram shows for a quoted label: #NUMBER; stands for a character.
std::string unescapedLabel(std::string label) {
  static const std::regex kEntity("#([0-9]+);");
  std::smatch match;
  while (std::regex_search(label, match, kEntity)) {
    label.replace(static_cast<std::size_t>(match.position()), match.length(), 1,
                  static_cast<char>(std::stoi(match[1])));
  }
  return label;
}

// What a program writes to a pipe for `input`.
Outcome runOnPipes(const std::string& program, const std::string& input) {
  return testsupport::run({program}, {.name = "OnPipes", .input = input});
}

// What a sequence diagram shows of a run: the input, and all that the program writes.
struct DiagramRun {
  std::string input;
  std::string output;
};

// Each message of a sequence diagram to the participant that stands for standard output is a line
// that the program writes, but the one that a note "reads N" follows, which is the prompt and ends
// without a line feed; the input is each N on a line.
DiagramRun runDrawnIn(const Block& diagram) {
  static const std::regex kParticipant(R"(participant (\w+) as standard output)");
  static const std::regex kMessage(R"lit((\w+)->>(\w+): "(.*)")lit");
  static const std::regex kRead(R"(Note over \w+: reads (\S+))");
  DiagramRun run;
  std::string output;
  std::string written;
  for (const std::string& line : diagram.lines) {
    std::smatch match;
    const std::string code = trimmed(line);
    if (std::regex_match(code, match, kParticipant)) {
      output = match[1];
    } else if (std::regex_match(code, match, kMessage) && match[2] == output) {
      run.output += written;
      written = unescapedLabel(match[3]).append("\n");
    } else if (std::regex_match(code, match, kRead)) {
      if (written.ends_with('\n')) written.pop_back();
      run.input.append(match[1]).append("\n");
    }
  }
  if (output.empty()) throw std::runtime_error(whereIs(diagram) + ": no standard output");
  run.output += written;
  return run;
}

// A sequence diagram shows all that one of the programs writes, line by line, for its input.
TEST(SequenceDiagrams, ShowEachLineThatTheProgramWritesInItsOrder) {
  const std::vector<Block> diagrams = diagramsOf("sequenceDiagram");
  EXPECT_FALSE(diagrams.empty());
  for (const Block& diagram : diagrams) {
    const DiagramRun shown = runDrawnIn(diagram);
    const bool written =
        std::any_of(std::begin(kPrograms), std::end(kPrograms), [&](const Program& program) {
          const Outcome outcome = runOnPipes(program.path, shown.input);
          return outcome.out == shown.output && outcome.status == 0;
        });
    EXPECT_TRUE(written) << whereIs(diagram) << ": no program writes, for the input \""
                         << shown.input << "\", what the diagram shows:\n"
                         << shown.output;
  }
}

// A message of a sequence diagram to the free store, as "new", "new[] N", "delete[]" or "delete",
// where a message that is not a new gives storage back.
std::string storeCallShownBy(const std::string& message) {
  static const std::regex kArraySize(R"(\[(\d+)\])");
  std::smatch size;
  if (!message.starts_with("new ")) return message.starts_with("delete[]") ? "delete[]" : "delete";
  if (std::regex_search(message, size, kArraySize)) return "new[] " + size[1].str();
  return "new";
}

// A sequence diagram's messages to standard output and to the free store, in order: each line that
// the program writes, as "out: TEXT", and each call to the free store, as storeCallShownBy gives
// it; nothing for a diagram without the free store.
Lines storeAndOutputShownBy(const Block& diagram) {
  static const std::regex kOutput(R"(participant (\w+) as standard output)");
  static const std::regex kStore(R"(participant (\w+) as free store)");
  static const std::regex kMessage(R"((\w+)->>(\w+): (.*))");
  std::string output;
  std::string store;
  Lines shown;
  for (const std::string& line : diagram.lines) {
    std::smatch match;
    const std::string code = trimmed(line);
    if (std::regex_match(code, match, kOutput)) {
      output = match[1];
    } else if (std::regex_match(code, match, kStore)) {
      store = match[1];
    } else if (std::regex_match(code, match, kMessage) && match[2] == output) {
      const std::string label = match[3];
      shown.push_back("out: " + unescapedLabel(label.substr(1, label.size() - 2)));
    } else if (std::regex_match(code, match, kMessage) && match[2] == store) {
      shown.push_back(storeCallShownBy(match[3]));
    }
  }
  if (store.empty()) return {};
  return shown;
}

// The same of a real run on a terminal, where the program writes each line at once, under
// memcheck, which writes each call to the free store on the same terminal as it is made; only the
// blocks that are allocated once the program has written its first line are followed.
Lines storeAndOutputOfTheRun(const std::string& program, const std::string& input) {
  static const std::regex kTraced(R"(--\d+-- )");
  static const std::regex kCall(R"((\w+)\((\w*)[^)]*\)(?: = (\w+))?)");
  // Each function of the free store, as the Itanium ABI names it for 64-bit and 32-bit sizes.
  static const std::map<std::string, std::string> kCalls{
      {"_Znwm", "new"},       {"_Znwj", "new"},       {"_Znam", "new[]"},
      {"_Znaj", "new[]"},     {"_ZdlPv", "delete"},   {"_ZdlPvm", "delete"},
      {"_ZdlPvj", "delete"},  {"_ZdaPv", "delete[]"}, {"_ZdaPvm", "delete[]"},
      {"_ZdaPvj", "delete[]"}};
  const Outcome outcome = testsupport::run(
      {kValgrind.path, "--quiet", "--trace-malloc=yes", "--log-fd=1", program},
      {.name = "TracedFreeStore", .input = input, .to = testsupport::Output::kTerminal});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  std::set<std::string> followed;
  Lines run;
  for (const std::string& line : linesOf(std::regex_replace(outcome.out, kTraced, "\n$&"))) {
    std::smatch match;
    if (line.empty()) continue;
    if (!line.starts_with("--")) {
      run.push_back("out: " + line);
      continue;
    }
    const std::string call = line.substr(line.find(' ') + 1);
    if (!std::regex_match(call, match, kCall) || !kCalls.contains(match[1]) || run.empty()) {
      continue;
    }
    const std::string& named = kCalls.at(match[1]);
    if (named.starts_with("new")) {
      followed.insert(match[3]);
      run.push_back(named == "new" ? named : named + " " + match[2].str());
    } else if (followed.contains(match[2])) {
      run.push_back(named);
    }
  }
  return run;
}

// A sequence diagram that shows the free store shows its calls and the program's lines in the
// order in which the program makes and writes them: the buffer comes back before ~Derived()'s
// line, and the object's storage after ~Base()'s.
TEST(SequenceDiagrams, ShowTheFreeStoreAndTheOutputInTheProgramsOrder) {
  SKIP_WITHOUT(kValgrind);
  int checked = 0;
  for (const Block& diagram : diagramsOf("sequenceDiagram")) {
    const Lines shown = storeAndOutputShownBy(diagram);
    if (shown.empty()) continue;
    const DiagramRun run = runDrawnIn(diagram);
    for (const Program& program : kPrograms) {
      if (runOnPipes(program.path, run.input).out != run.output) continue;
      ++checked;
      EXPECT_EQ(shown, storeAndOutputOfTheRun(program.path, run.input))
          << whereIs(diagram) << ": the diagram's order, then " << program.name << "'s";
    }
  }
  EXPECT_GT(checked, 0) << "no sequence diagram shows the free store";
}

// A member of a class, as a header declares it or as a class diagram shows it.
struct Member {
  char access = '+';  // '+', '-' or '#', as UML marks public, private and protected
  std::string name;   // as "~Base", "doSomething" or "buffer"
  bool function = false;
  bool declaredVirtual = false;  // with the keyword virtual, which an overrider need not have
  bool pure = false;
  std::string type;  // a data member's type, as "char*"

  bool operator==(const Member&) const = default;
  bool operator<(const Member& other) const {
    return std::tie(name, access, function, declaredVirtual, pure, type) <
           std::tie(other.name, other.access, other.function, other.declaredVirtual, other.pure,
                    other.type);
  }
};

std::ostream& operator<<(std::ostream& os, const Member& member) {
  return os << member.access << (member.declaredVirtual ? "virtual " : "") << member.type
            << (member.type.empty() ? "" : " ") << member.name << (member.function ? "()" : "")
            << (member.pure ? "*" : "");
}

// A class, as a header declares it or as a class diagram shows it.
struct Shape {
  std::string file;  // the header that declares it
  bool isFinal = false;
  std::set<std::string> bases;
  std::set<Member> members;
  std::map<std::string, std::string> constants;  // static constexpr members, by name
};

// A member function's or a data member's declaration in a header, inside `access`'s part.
std::optional<Member> declared(const std::string& declaration, char access) {
  static const std::regex kFunction(R"((~?\w+)\s*\()");
  static const std::regex kData(R"((.*\S)\s+(\w+);)");
  if (!declaration.ends_with(';')) {
    throw std::runtime_error("a line of a class that the check does not read: " + declaration);
  }
  if (declaration.find("= delete") != std::string::npos) return std::nullopt;
  std::smatch match;
  if (std::regex_search(declaration, match, kFunction)) {
    return Member{access,
                  match[1],
                  true,
                  declaration.starts_with("virtual "),
                  declaration.find("= 0;") != std::string::npos,
                  ""};
  }
  if (std::regex_match(declaration, match, kData)) {
    return Member{access, match[2], false, false, false, match[1]};
  }
  throw std::runtime_error("a declaration the check does not read: " + declaration);
}

// Where a header's reader stands: in which class, if any, and in which of its parts.
struct HeaderReading {
  Shape* shape = nullptr;
  char access = '-';
};

// Reads a line of code of a header, without its comment, into the class that it is in.
void readHeaderLine(const std::string& code, const std::string& file, HeaderReading& reading,
                    std::map<std::string, Shape>& classes) {
  static const std::regex kClass(R"(class (\w+)( final)?( : public (\w+))? \{)");
  static const std::regex kConstant(R"(static constexpr \S+ (\w+) = (.+);)");
  static const std::map<std::string, char> kAccess{
      {"public:", '+'}, {"protected:", '#'}, {"private:", '-'}};
  std::smatch match;
  if (std::regex_match(code, match, kClass)) {
    reading.shape = &classes[match[1]];
    *reading.shape = {file, match[2].matched, {}, {}, {}};
    if (match[4].matched) reading.shape->bases.insert(match[4]);
    reading.access = '-';
  } else if (reading.shape == nullptr || code.empty()) {
    return;
  } else if (code == "};") {
    reading.shape = nullptr;
  } else if (kAccess.contains(code)) {
    reading.access = kAccess.at(code);
  } else if (std::regex_match(code, match, kConstant)) {
    reading.shape->constants[match[1]] = match[2];
  } else if (const std::optional<Member> member = declared(code, reading.access)) {
    reading.shape->members.insert(*member);
  }
}

// The classes that the header `file` declares, by name.
std::map<std::string, Shape> classesOf(const std::string& file) {
  std::map<std::string, Shape> classes;
  HeaderReading reading;
  for (const std::string& line : linesOf(contentsOf(file))) {
    readHeaderLine(trimmed(line.substr(0, line.find("//"))), file, reading, classes);
  }
  return classes;
}

// The classes of the programs' headers that declare any of `names`, by name.
std::map<std::string, Shape> classesDeclaring(const std::set<std::string>& names) {
  std::map<std::string, Shape> classes;
  for (const char* folder : {SOURCE_DIR "/teardown", SOURCE_DIR "/lineage"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".h") continue;
      const std::string text = contentsOf(entry.path());
      if (std::none_of(names.begin(), names.end(), [&](const std::string& name) {
            return std::regex_search(text, std::regex("\\nclass " + name + "\\b"));
          })) {
        continue;
      }
      classes.merge(classesOf(entry.path().string()));
    }
  }
  return classes;
}

// A member as a class diagram shows it: "+virtual ~Base()", "-char* buffer" or "+show()*".
Member shownMember(const std::string& shown) {
  static const std::regex kFunction(R"(([+#-])(virtual )?(~?\w+)\(\)(\*?))");
  static const std::regex kData(R"(([+#-])(.*\S)\s+(\w+))");
  std::smatch match;
  if (std::regex_match(shown, match, kFunction)) {
    // A pure function, marked *, is virtual whether or not the diagram says so.
    const bool pure = match[4].length() > 0;
    return {match[1].str()[0], match[3], true, match[2].matched || pure, pure, ""};
  }
  if (std::regex_match(shown, match, kData)) {
    return {match[1].str()[0], match[3], false, false, false, match[2]};
  }
  throw std::runtime_error("a member the check does not read: " + shown);
}

// A class diagram as the shapes of its classes, by name, with the parts that a class owns: a
// class shown as `name["T[N]"]` stands for an array of N T, which its owner holds in the member
// `name`.
struct Diagram {
  std::map<std::string, Shape> classes;
  std::map<std::string, std::string> parts;   // the label of each part, by its name
  std::map<std::string, std::string> owners;  // the owner of each part, by its name
  std::set<std::string> annotations;          // "Class <<final>>" and "Class <<abstract>>"
};

// Reads a line of a class diagram that stands inside the class `inside`, which it may close.
void readClassLine(const std::string& line, std::string& inside, Diagram& diagram) {
  if (line == "}") {
    inside.clear();
  } else if (line == "<<final>>" || line == "<<abstract>>") {
    diagram.annotations.insert(inside + " " + line);
  } else if (!diagram.parts.contains(inside)) {
    diagram.classes[inside].members.insert(shownMember(line));
  }
}

Diagram diagramOf(const Block& block) {
  static const std::regex kClass(R"lit(class (\w+)(\["(.*)"\])? \{)lit");
  static const std::regex kDerives(R"((\w+) <\|-- (\w+))");
  static const std::regex kOwns(R"((\w+) \*-- (\w+)( : .*)?)");
  Diagram diagram;
  std::string inside;
  for (std::size_t at = 1; at < block.lines.size(); ++at) {
    const std::string line = trimmed(block.lines[at]);
    std::smatch match;
    if (!inside.empty()) {
      readClassLine(line, inside, diagram);
    } else if (std::regex_match(line, match, kClass)) {
      inside = match[1];
      if (match[2].matched) {
        diagram.parts[inside] = match[3];
      } else {
        diagram.classes[inside];
      }
    } else if (std::regex_match(line, match, kDerives)) {
      diagram.classes[match[2]].bases.insert(match[1]);
    } else if (std::regex_match(line, match, kOwns)) {
      diagram.owners[match[2]] = match[1];
    } else if (!line.empty() && !line.starts_with("note for ") && !line.starts_with("direction ")) {
      throw std::runtime_error(whereIs(block) + ": a line the check does not read: " + line);
    }
  }
  return diagram;
}

// Expects each part of a diagram, `name["T[N]"]`, to be the member `name` of its owner, a T*, and
// N to be one of the owner's constants.
void expectPartsHeld(const Block& block, const Diagram& diagram,
                     const std::map<std::string, Shape>& headers) {
  static const std::regex kArray(R"((\w+)\[(\d+)\])");
  for (const auto& part : diagram.parts) {
    const std::string& name = part.first;
    const std::string& label = part.second;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(label, match, kArray)) << whereIs(block) << ": " << label;
    ASSERT_TRUE(diagram.owners.contains(name)) << whereIs(block) << ": no class owns " << name;
    const Shape& owner = headers.at(diagram.owners.at(name));
    const auto member = std::find_if(owner.members.begin(), owner.members.end(),
                                     [&](const Member& each) { return each.name == name; });
    ASSERT_NE(member, owner.members.end()) << whereIs(block) << ": no member " << name;
    EXPECT_EQ(member->type, match[1].str() + "*") << whereIs(block) << ": " << name;
    EXPECT_TRUE(std::any_of(owner.constants.begin(), owner.constants.end(),
                            [&](const auto& constant) { return constant.second == match[2]; }))
        << whereIs(block) << ": " << diagram.owners.at(name) << " holds no constant " << match[2];
  }
}

// A class diagram shows each class of the headers whose classes it shows, with every member that
// the header declares but a deleted one or a constant, each with its access, whether it is
// declared virtual or pure, its type, and the class's bases and whether it is final or abstract.
TEST(ClassDiagrams, ShowTheClassesAsTheHeadersDeclareThem) {
  const std::vector<Block> diagrams = diagramsOf("classDiagram");
  EXPECT_FALSE(diagrams.empty());
  for (const Block& block : diagrams) {
    const Diagram diagram = diagramOf(block);
    std::set<std::string> names;
    for (const auto& [name, shape] : diagram.classes) names.insert(name);
    const std::map<std::string, Shape> headers = classesDeclaring(names);
    std::set<std::string> files;
    for (const auto& [name, shown] : diagram.classes) {
      const auto declared = headers.find(name);
      if (declared == headers.end()) {
        ADD_FAILURE() << whereIs(block) << ": no header declares the class " << name;
        continue;
      }
      const Shape& shape = declared->second;
      files.insert(shape.file);
      EXPECT_EQ(shown.members, shape.members) << whereIs(block) << ": the members of " << name;
      EXPECT_EQ(shown.bases, shape.bases) << whereIs(block) << ": the bases of " << name;
      EXPECT_EQ(diagram.annotations.contains(name + " <<final>>"), shape.isFinal)
          << whereIs(block) << ": " << name << " <<final>>";
      const bool abstract = std::any_of(shape.members.begin(), shape.members.end(),
                                        [](const Member& member) { return member.pure; });
      EXPECT_EQ(diagram.annotations.contains(name + " <<abstract>>"), abstract)
          << whereIs(block) << ": " << name << " <<abstract>>";
    }
    for (const auto& [name, shape] : headers) {
      EXPECT_TRUE(!files.contains(shape.file) || diagram.classes.contains(name))
          << whereIs(block) << ": the diagram leaves out " << name << " of " << inTree(shape.file);
    }
    expectPartsHeld(block, diagram, headers);
  }
}

// The names of the presets of CMakePresets.json of one kind, as "workflowPresets", as cmake lists
// them; a hidden preset, which no command can name, is not listed.
std::set<std::string> presets(const std::string& kind) {
  static const std::map<std::string, std::set<std::string>> kListed = [] {
    static const std::regex kHeading(R"(Available (\w+) presets:)");
    static const std::regex kName(R"lit(  "([^"]+)".*)lit");
    const Outcome outcome =
        testsupport::runInShell("\"" CMAKE_COMMAND "\" --list-presets=all", SOURCE_DIR);
    if (outcome.status != 0) throw std::runtime_error("cmake lists no presets: " + outcome.out);
    std::map<std::string, std::set<std::string>> listed;
    std::string listing;
    for (const std::string& line : linesOf(outcome.out)) {
      std::smatch match;
      if (std::regex_match(line, match, kHeading)) {
        listing = match[1].str() + "Presets";
      } else if (std::regex_match(line, match, kName) && !listing.empty()) {
        listed[listing].insert(match[1]);
      }
    }
    return listed;
  }();
  const auto listed = kListed.find(kind);
  return listed == kListed.end() ? std::set<std::string>{} : listed->second;
}

// Every preset of any kind.
std::set<std::string> allPresets() {
  std::set<std::string> names;
  for (const char* kind : {"configurePresets", "buildPresets", "testPresets", "workflowPresets"}) {
    names.merge(presets(kind));
  }
  return names;
}

// The build tree of each configure preset of CMakePresets.json that gives one, as the JSON
// holds it, which cmake's own reader of JSON reads.
Lines binaryDirsOfThePresets() {
  static const Lines dirs = [] {
    const std::string script = testsupport::scratch("binary_dirs.cmake");
    std::ofstream(script) << "file(READ \"" SOURCE_DIR
                             "/CMakePresets.json\" json)\n"
                             "string(JSON count LENGTH \"${json}\" configurePresets)\n"
                             "math(EXPR last \"${count} - 1\")\n"
                             "foreach(at RANGE ${last})\n"
                             "  string(JSON dir ERROR_VARIABLE none GET \"${json}\" "
                             "configurePresets ${at} binaryDir)\n"
                             "  if(NOT none)\n"
                             "    message(\"${dir}\")\n"
                             "  endif()\n"
                             "endforeach()\n";
    const Outcome read = testsupport::runInShell("\"" CMAKE_COMMAND "\" -P " + script, SOURCE_DIR);
    std::filesystem::remove(script);
    if (read.status != 0) throw std::runtime_error("cmake cannot read the presets: " + read.out);
    return linesOf(read.out);
  }();
  return dirs;
}

// Why `preset` does not name a configure preset whose build tree is build/PRESET, or "".
std::string buildTreeFault(const std::string& preset) {
  const Lines dirs = binaryDirsOfThePresets();
  if (dirs.empty()) return "no preset gives its build tree";
  for (const std::string& dir : dirs) {
    if (dir != "${sourceDir}/build/${presetName}") return "a preset builds outside build/";
  }
  return presets("configurePresets").contains(preset) ? "" : preset + " is no configure preset";
}

// Why a path that a command names does not hold, or "": a path of the tree names a file that
// exists, and a path of a build tree, build/PRESET/FOLDER/PROGRAM, names a configure preset and a
// program that the folder's CMakeLists.txt adds. A path of the system, from /, is the system's.
std::string pathFault(std::string path) {
  static const std::regex kBuilt(R"(build/([a-z0-9_-]+)/(.+)/(\w+))");
  if (path.starts_with('/')) return "";
  if (path.starts_with("./")) path.erase(0, 2);
  if (!path.starts_with("build/")) {
    return std::filesystem::exists(SOURCE_DIR "/" + path) ? "" : path + " is not in the tree";
  }
  std::smatch match;
  if (!std::regex_match(path, match, kBuilt)) return path + " names no program of a build";
  if (std::string fault = buildTreeFault(match[1]); !fault.empty()) return fault;
  const std::string lists = SOURCE_DIR "/" + match[2].str() + "/CMakeLists.txt";
  if (!std::filesystem::exists(lists) ||
      !std::regex_search(contentsOf(lists),
                         std::regex("add_executable\\(" + match[3].str() + "\\s"))) {
    return match[2].str() + "/CMakeLists.txt adds no program " + match[3].str();
  }
  return "";
}

// The options of cmake that name a preset, each with the kind of preset that it names.
const std::vector<std::pair<std::vector<std::string>, std::string>> kNamingPresets{
    {{"--workflow", "--preset"}, "workflowPresets"},
    {{"--build", "--preset"}, "buildPresets"},
    {{"--preset"}, "configurePresets"}};

// The option of kNamingPresets that the words from `word` start with and that a name follows.
auto namingPreset(std::vector<std::string>::const_iterator word,
                  std::vector<std::string>::const_iterator end) {
  return std::find_if(kNamingPresets.begin(), kNamingPresets.end(), [&](const auto& option) {
    return static_cast<std::size_t>(end - word) > option.first.size() &&
           std::equal(option.first.begin(), option.first.end(), word);
  });
}

// Why a build tree that cmake's --build or --install names is no preset's, or "".
std::string builtTreeFault(const std::string& tree) {
  if (!tree.starts_with("build/")) return tree + " is no build tree of a preset";
  return buildTreeFault(tree.substr(6));
}

// Why the options of a cmake command do not hold, or "": each names a preset of its kind, or a
// preset's build tree.
std::string cmakeFault(const std::vector<std::string>& words) {
  for (auto word = words.begin() + 1; word != words.end(); ++word) {
    const auto naming = namingPreset(word, words.end());
    if (naming != kNamingPresets.end()) {
      word += static_cast<std::ptrdiff_t>(naming->first.size());
      if (!presets(naming->second).contains(*word)) return *word + " is no " + naming->second;
    } else if ((*word == "--build" || *word == "--install") && word + 1 != words.end()) {
      ++word;
      if (std::string fault = builtTreeFault(*word); !fault.empty()) return fault;
    } else {
      return "cmake's " + *word + ", which the check of commands does not read";
    }
  }
  return "";
}

// Why a command of a page does not hold, or "".
std::string commandFault(const std::vector<std::string>& words) {
  if (words.empty()) return "an empty command";
  const std::string& program = words[0];
  for (std::size_t at = 1; at < words.size(); ++at) {
    const bool redirected = words[at - 1] == "<";
    const bool pathLike = words[at].find('/') != std::string::npos && words[at][0] != '-';
    if (redirected || pathLike) {
      if (std::string fault = pathFault(words[at]); !fault.empty()) return fault;
    }
  }
  if (program == "cmake") return cmakeFault(words);
  if (program == "echo" || program == "printf" || program == "git" || program == "patch") return "";
  if (program.find('/') != std::string::npos) return pathFault(program);
  return "it runs " + program + ", which the check of commands does not read";
}

// The commands that a page gives to type, each split at &&, || and |, hold: cmake's presets are
// those of CMakePresets.json, each path of the tree exists, each program of a build is one that
// the build adds.
TEST(Commands, NameOnlyPresetsPathsAndProgramsThatExist) {
  const std::vector<Block> blocks = blocksOfKind("steps");
  EXPECT_FALSE(blocks.empty());
  for (const Block& block : blocks) {
    for (const std::string& line : block.lines) {
      if (trimmed(line).empty() || trimmed(line).starts_with('#')) continue;
      std::istringstream words(line);
      std::vector<std::string> command;
      for (std::string word; words >> word;) {
        if (word != "&&" && word != "||" && word != "|" && word != ";") {
          command.push_back(word);
          continue;
        }
        const std::string fault = commandFault(command);
        EXPECT_EQ(fault, "") << whereIs(block) << ": " << line;
        command.clear();
      }
      EXPECT_EQ(commandFault(command), "") << whereIs(block) << ": " << line;
    }
  }
}

// The first group of each match of `pattern` in `text`, added to `names`.
void addNamed(const std::string& text, const std::regex& pattern, std::vector<std::string>& names) {
  for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern);
       match != std::sregex_iterator(); ++match) {
    names.push_back((*match)[1]);
  }
}

// The names in parentheses in the last column of each row of the prose's tables, as "(`linux32`)".
void addNamedInLastColumns(const std::string& prose, std::vector<std::string>& names) {
  static const std::regex kInParentheses(R"(\(`([a-z0-9_-]+)`\))");
  for (std::string line : linesOf(prose)) {
    if (!line.starts_with('|') || !line.ends_with('|')) continue;
    line.pop_back();
    addNamed(line.substr(line.rfind('|')), kInParentheses, names);
  }
}

// The names in backticks of each sentence of the prose, outside its tables, that speaks of presets.
void addNamedInSentencesOnPresets(const std::string& prose, std::vector<std::string>& names) {
  static const std::regex kName("`([a-z0-9_-]+)`");
  static const std::regex kSentenceEnd(R"([.](\s|$))");
  static const std::regex kPresets(R"(\bpresets?\b)");
  std::string text;
  for (const std::string& line : linesOf(prose)) {
    if (!line.starts_with('|')) text += line + " ";
  }
  for (auto sentence = std::sregex_token_iterator(text.begin(), text.end(), kSentenceEnd, -1);
       sentence != std::sregex_token_iterator(); ++sentence) {
    if (std::regex_search(sentence->str(), kPresets)) addNamed(sentence->str(), kName, names);
  }
}

// The presets that a page's prose names: in a code span after --preset, as a name in backticks
// beside the word "preset", as "the `test` preset" or "the presets `libcxx` and `linux32`", in
// parentheses at the end of a table's row, as "(`linux32`)", and, on the pages that describe the
// presets, as any name in backticks in a sentence that speaks of presets.
std::vector<std::string> presetsNamedBy(const std::string& prose, bool describesPresets) {
  static const std::string kList = R"((`[a-z0-9_-]+`(?:,?\s+(?:and|or)\s+|,\s+))*`[a-z0-9_-]+`)";
  static const std::regex kBeside("(" + kList + R"()\s+presets?\b|\bpresets?\s+()" + kList + ")");
  static const std::regex kOption(R"(`[^`]*--preset ([a-z0-9_-]+)[^`]*`)");
  static const std::regex kName("`([a-z0-9_-]+)`");
  std::vector<std::string> named;
  for (auto match = std::sregex_iterator(prose.begin(), prose.end(), kBeside);
       match != std::sregex_iterator(); ++match) {
    addNamed((*match)[0], kName, named);
  }
  addNamed(prose, kOption, named);
  addNamedInLastColumns(prose, named);
  if (describesPresets) addNamedInSentencesOnPresets(prose, named);
  return named;
}

// Each preset that a page's prose names is one that cmake lists from CMakePresets.json.
TEST(Pages, NameOnlyPresetsThatExist) {
  const std::set<std::string> existing = allPresets();
  EXPECT_TRUE(existing.contains("test"));
  int named = 0;
  for (const std::string& page : pages()) {
    if (!page.ends_with(".md")) continue;
    const std::string prose = joined(testsupport::linesOutsideBlocks(page));
    const bool describesPresets = page == kReadme || page == SOURCE_DIR "/docs/platforms.md";
    for (const std::string& preset : presetsNamedBy(prose, describesPresets)) {
      ++named;
      EXPECT_TRUE(existing.contains(preset))
          << inTree(page) << " names the preset " << preset << ", which cmake does not list";
    }
  }
  EXPECT_GT(named, 10) << "the pages name no presets";
}

// Why a path that a page's prose names in backticks does not hold, or "": a path of a build tree
// names a preset's tree, and a program that the build adds where it names one, with .exe for a
// Windows build's; a path whose first part is in the tree, from its top or from the page's folder,
// exists. Any other path is of the system or of what a build or an install makes.
std::string namedPathFault(std::string path, const std::string& page) {
  static const std::regex kProgram(R"(build/[a-z0-9_-]+/(\w+)/\w+)");
  if (path.starts_with("./")) path.erase(0, 2);
  if (path.starts_with("build/")) {
    if (path.ends_with(".exe")) path.resize(path.size() - 4);
    std::smatch match;
    if (std::regex_match(path, match, kProgram) &&
        std::filesystem::exists(SOURCE_DIR "/" + match[1].str() + "/CMakeLists.txt")) {
      return pathFault(path);
    }
    return builtTreeFault(path.substr(0, path.find('/', 6)));
  }
  const std::string first = path.substr(0, path.find('/'));
  for (const std::filesystem::path& from :
       {std::filesystem::path(SOURCE_DIR), std::filesystem::path(page).parent_path()}) {
    if (std::filesystem::exists(from / first)) {
      return std::filesystem::exists(from / path) ? "" : path + " is not in the tree";
    }
  }
  return "";
}

// Each path that a page's prose names in backticks, as `docs/experiments/NAME.patch` or
// `build/default`, holds: a file of the tree exists, and a build tree is a preset's. A word with a
// slash that is an option, a redirection, a test's name or a pattern is no path.
TEST(Pages, NameOnlyPathsThatExist) {
  static const std::regex kSpan("`([^`]+)`");
  static const std::regex kTestName(R"([a-z0-9]+\.[A-Z].*)");
  int named = 0;
  for (const std::string& page : pages()) {
    if (!page.ends_with(".md")) continue;
    std::string prose = joined(testsupport::linesOutsideBlocks(page));
    std::replace(prose.begin(), prose.end(), '\n', ' ');
    for (auto span = std::sregex_iterator(prose.begin(), prose.end(), kSpan);
         span != std::sregex_iterator(); ++span) {
      std::istringstream words((*span)[1].str());
      for (std::string word; words >> word;) {
        if (word.find('/') == std::string::npos ||
            std::string("-/$<>").find(word[0]) != std::string::npos ||
            word.find_first_of("*:") != std::string::npos || std::regex_match(word, kTestName)) {
          continue;
        }
        ++named;
        EXPECT_EQ(namedPathFault(word, page), "") << inTree(page) << ": `" << (*span)[1] << "`";
      }
    }
  }
  EXPECT_GT(named, 0) << "the pages name no paths";
}

// The rules of the C++ Core Guidelines that the pages cite, each by its number, with its title.
const std::map<std::string, std::string> kGuidelines{
    {"C.35",
     "A base class destructor should be either public and virtual, or protected and "
     "non-virtual"}};

// Each rule of the Core Guidelines that a page cites by its number, as "C.35", is one of the
// table's; the README says what its rule is of, as "rule C.35 for a base class destructor", in the
// words of the rule's title, and gives the half of the rule that Base follows in the title's words.
TEST(Pages, CiteTheCoreGuidelinesRulesByTheirNumbers) {
  static const std::regex kCited(R"(\b(C\.\d+)\b)");
  int cited = 0;
  for (const std::string& page : pages()) {
    const std::string text = contentsOf(page);
    for (auto rule = std::sregex_iterator(text.begin(), text.end(), kCited);
         rule != std::sregex_iterator(); ++rule) {
      ++cited;
      EXPECT_TRUE(kGuidelines.contains((*rule)[1]))
          << inTree(page) << " cites " << (*rule)[1] << ", which is not the rule that it means";
    }
  }
  EXPECT_GT(cited, 0) << "no page cites the Core Guidelines";
  std::string readme = contentsOf(kReadme);
  std::replace(readme.begin(), readme.end(), '\n', ' ');
  static const std::regex kOfTheReadme(
      R"(rule (C\.\d+) for ([^,]+), which `Base` follows [^,]*, ([^.]+)\.)");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(readme, match, kOfTheReadme)) << "the README cites no rule";
  ASSERT_TRUE(kGuidelines.contains(match[1])) << match[0];
  std::string title = kGuidelines.at(match[1]);
  title[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[0])));
  EXPECT_TRUE(title.starts_with(match[2].str() + " should")) << "README.md: " << match[0];
  EXPECT_NE(title.find(match[3].str()), std::string::npos) << "README.md: " << match[0];
}

// A line of a list of the report's lines, as a pattern: REASON stands for any reason.
std::regex reportPattern(const std::string& line) {
  static const std::regex kSpecial(R"([.^$|()\[\]{}*+?\\])");
  std::string pattern = std::regex_replace(line, kSpecial, "\\$&");
  pattern = std::regex_replace(pattern, std::regex("REASON"), ".+");
  return std::regex(pattern);
}

// Runs of each program with more than one failure at once, as the tests make them fail: memory,
// a read and a write, in an order that differs from the report's where the program allows it.
std::vector<Outcome> runsWithFailures(const Program& program) {
  using testsupport::Input;
  using testsupport::Row;
  if (program.name == "teardown") {
    return {testsupport::run({program.withoutMemory}, Row{.name = "ReadMemoryWrite",
                                                          .input = "1",
                                                          .from = Input::kResetSocket,
                                                          .failingAllocations = "2+",
                                                          .failingWrites = "2"})};
  }
  return {testsupport::run({program.withoutMemory}, Row{.name = "ReadThenMemory",
                                                        .input = "1",
                                                        .from = Input::kResetSocket,
                                                        .failingAllocations = "1"}),
          testsupport::run({program.path}, Row{.name = "ReadThenWrite",
                                               .input = "1",
                                               .from = Input::kResetSocket,
                                               .failingWrites = "2"})};
}

// Expects each run with several failures to write one line on standard error for each, matched
// by the list's lines in the list's order, and each line of the list to be met by some run.
void expectReportsInOrder(const std::vector<Outcome>& runs, const std::string& program,
                          const Lines& list, const std::string& where) {
  std::vector<std::regex> patterns;
  for (const std::string& line : list) patterns.push_back(reportPattern(line));
  std::set<std::size_t> met;
  for (const Outcome& outcome : runs) {
    const Lines reported = linesOf(outcome.err);
    EXPECT_GT(reported.size(), 1U) << program << " reported one failure or none:\n" << outcome.err;
    std::size_t next = 0;
    for (const std::string& line : reported) {
      std::size_t at = next;
      while (at < patterns.size() && !std::regex_match(line, patterns[at])) ++at;
      EXPECT_LT(at, patterns.size()) << where << ": the list has, after the lines met before, no "
                                     << "line for " << program << "'s \"" << line << "\" in:\n"
                                     << outcome.err;
      met.insert(at);
      next = at + 1;
    }
  }
  for (std::size_t at = 0; at < list.size(); ++at) {
    EXPECT_TRUE(met.contains(at)) << where << ": no run of " << program << " wrote " << list[at];
  }
}

void expectReportsInTheListsOrder(const Program& program, const Lines& list,
                                  const std::string& where) {
  expectReportsInOrder(runsWithFailures(program), program.name, list, where);
}

// The check of a report's order fails for a run that reports one failure or none, for lines in
// another order than the list's, and for a line of the list that no run writes.
TEST(ReportLists, CheckFailsARunOfOneFailureAnOrderOtherThanTheListsAndALineNoRunWrites) {
  const Lines list{"teardown: out of memory", "teardown: read error: REASON",
                   "teardown: write error: REASON"};
  const Outcome memoryAndRead{"", "teardown: out of memory\nteardown: read error: Is a directory\n",
                              1, ""};
  const Outcome readAndWrite{
      "", "teardown: read error: Is a directory\nteardown: write error: Broken pipe\n", 1, ""};
  expectReportsInOrder({memoryAndRead, readAndWrite}, "teardown", list, "fixture");
  const Outcome writeOnly{"", "teardown: write error: Broken pipe\n", 1, ""};
  EXPECT_NONFATAL_FAILURE(
      expectReportsInOrder({memoryAndRead, readAndWrite, writeOnly}, "teardown", list, "fixture"),
      "reported one failure or none");
  EXPECT_NONFATAL_FAILURE(
      expectReportsInOrder({memoryAndRead, readAndWrite, Outcome{"", "", 0, ""}}, "teardown", list,
                           "fixture"),
      "reported one failure or none");
  const Outcome writeThenRead{
      "", "teardown: write error: Broken pipe\nteardown: read error: Is a directory\n", 1, ""};
  EXPECT_NONFATAL_FAILURE(
      expectReportsInOrder({memoryAndRead, writeThenRead}, "teardown", list, "fixture"),
      "after the lines met before");
  EXPECT_NONFATAL_FAILURE(expectReportsInOrder({memoryAndRead}, "teardown", list, "fixture"),
                          "no run of teardown wrote teardown: write error: REASON");
}

TEST(ReportLists, KeepTheOrderOfEachProgramsReport) {
  SKIP_WITHOUT(testsupport::kStrace);
  const std::vector<Block> lists = blocksOfKind("report");
  EXPECT_FALSE(lists.empty());
  for (const Block& block : lists) {
    for (const Program& program : kPrograms) {
      expectReportsInTheListsOrder(
          program, testsupport::masked(block.lines, std::regex("^NAME"), program.name),
          whereIs(block));
    }
  }
}

// The text of a line of a manual page that a macro such as .Ql quotes: in quotes, or to the line's
// end, as roff reads its escapes.
std::string quotedBy(const std::string& line, std::string_view macro) {
  std::string text = trimmed(line.substr(macro.size()));
  if (text.starts_with('"')) text = text.substr(1, text.rfind('"') - 1);
  text = std::regex_replace(text, std::regex(R"(\\&)"), "");
  return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// The prompt that a program's manual page quotes, on the line after the one that names "the
// prompt".
std::string promptQuotedBy(const Program& program) {
  const Lines lines = linesOf(contentsOf(program.manualPage));
  for (std::size_t at = 0; at + 1 < lines.size(); ++at) {
    if (lines[at].ends_with("the prompt") && lines[at + 1].starts_with(".Ql ")) {
      return quotedBy(lines[at + 1], ".Ql ");
    }
  }
  throw std::runtime_error(program.manualPage + " quotes no prompt");
}

// The lines of a manual page's list that starts with `list`, each as it quotes it.
Lines quotedInList(const std::string& page, const std::string& list) {
  const Lines lines = linesOf(contentsOf(page));
  auto line = std::find(lines.begin(), lines.end(), list);
  Lines quoted;
  for (; line != lines.end() && *line != ".El"; ++line) {
    if (line->starts_with(".Ql ")) quoted.push_back(quotedBy(*line, ".Ql "));
  }
  return quoted;
}

// teardown's page quotes its prompt and lists each line that a Derived writes; lineage's quotes
// its prompt, which is all that it writes before it reads -1.
TEST(ManualPages, QuoteThePromptAndTheLinesThatEachProgramWrites) {
  const Program& teardown = kPrograms[0];
  const Lines lines = quotedInList(teardown.manualPage, ".Bl -enum -offset indent -compact");
  EXPECT_EQ(lines.size(), 6U) << "the lines that a Derived writes";
  EXPECT_EQ(runOnPipes(teardown.path, "1\n").out, promptQuotedBy(teardown) + joined(lines));
  const Program& lineage = kPrograms[1];
  EXPECT_EQ(runOnPipes(lineage.path, "-1\n").out, promptQuotedBy(lineage));
}

// teardown's page names the lines of its list that a Base writes by their places, as "only the
// first, fourth and last", and they are all that a Base writes after the prompt.
TEST(ManualPages, NameTheLinesOfTheListThatABaseWrites) {
  const Program& teardown = kPrograms[0];
  const Lines lines = quotedInList(teardown.manualPage, ".Bl -enum -offset indent -compact");
  ASSERT_EQ(lines.size(), 6U) << "the lines that a Derived writes";
  static const std::map<std::string, std::size_t> kPlaces{
      {"first", 0}, {"second", 1}, {"third", 2}, {"fourth", 3}, {"fifth", 4}, {"last", 5}};
  static const std::regex kNamed(R"(a \.Vt Base only the (\w+), (\w+) and (\w+):)");
  std::string text = contentsOf(teardown.manualPage);
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::smatch named;
  ASSERT_TRUE(std::regex_search(text, named, kNamed)) << "the page names no lines of a Base";
  std::string written = promptQuotedBy(teardown);
  for (std::size_t place = 1; place <= 3; ++place) {
    ASSERT_TRUE(kPlaces.contains(named[place])) << named[place];
    written += lines.at(kPlaces.at(named[place])) + "\n";
  }
  EXPECT_EQ(runOnPipes(teardown.path, "0\n").out, written);
}

// Each page that gives the size of a Derived's buffer, as "a buffer of 100 bytes", gives the size
// that base.h declares.
TEST(Pages, GiveTheSizeOfTheBufferThatBaseHDeclares) {
  static const std::regex kSize(R"(buffer of (\d+) bytes)");
  const std::string declared =
      classesOf(SOURCE_DIR "/teardown/base.h").at("Derived").constants.at("kBufferBytes");
  int given = 0;
  for (const std::string& page : pages()) {
    const std::string text = contentsOf(page);
    for (auto size = std::sregex_iterator(text.begin(), text.end(), kSize);
         size != std::sregex_iterator(); ++size) {
      ++given;
      EXPECT_EQ((*size)[1].str(), declared) << inTree(page) << ": " << (*size)[0].str();
    }
  }
  EXPECT_GT(given, 0) << "no page gives the size of the buffer";
}

// The lines that a manual page's EXIT STATUS lists, in order, as patterns of the report's lines:
// `.It Li "PROGRAM: read error:\&" Ar reason` stands for "PROGRAM: read error: REASON".
Lines exitStatusList(const Program& program) {
  static const std::regex kItem(R"lit(\.It Li "(.*)"( Ar reason)?)lit");
  const Lines lines = linesOf(contentsOf(program.manualPage));
  auto line = std::find(lines.begin(), lines.end(), ".Sh EXIT STATUS");
  Lines list;
  for (; line != lines.end() && *line != ".El"; ++line) {
    std::smatch match;
    if (std::regex_match(*line, match, kItem)) {
      list.push_back(quotedBy(".It \"" + match[1].str() + "\"", ".It ") +
                     (match[2].matched ? " REASON" : ""));
    }
  }
  return list;
}

TEST(ManualPages, ListTheFailuresInTheOrderOfTheReport) {
  SKIP_WITHOUT(testsupport::kStrace);
  for (const Program& program : kPrograms) {
    const Lines list = exitStatusList(program);
    EXPECT_EQ(list.size(), 3U) << inTree(program.manualPage) << " lists " << joined(list);
    expectReportsInTheListsOrder(program, list, inTree(program.manualPage) + "'s EXIT STATUS");
  }
}

const testsupport::Prerequisite kMan = testsupport::findTool("man", "man-db");

// Each manual page that a manual page names with `.Xr NAME SECTION` is one of the tree's, NAME.1
// for section 1, or one that the system has, as `man -w` finds it.
TEST(ManualPages, NameOnlyManualPagesThatExist) {
  static const std::regex kReference(R"(\.Xr (\S+) (\S+).*)");
  std::set<std::string> ours;
  for (const std::string& page : pages()) {
    if (!page.ends_with(".md")) ours.insert(std::filesystem::path(page).filename().string());
  }
  int named = 0;
  for (const Program& program : kPrograms) {
    for (const std::string& line : linesOf(contentsOf(program.manualPage))) {
      std::smatch match;
      if (!std::regex_match(line, match, kReference)) continue;
      ++named;
      if (ours.contains(match[1].str() + "." + match[2].str())) continue;
      SKIP_WITHOUT(kMan);
      const Outcome found =
          testsupport::run({kMan.path, "-w", match[2], match[1]}, {.name = "Man"});
      EXPECT_EQ(found.status, 0) << inTree(program.manualPage) << ": " << line
                                 << " names a page that neither the tree nor the system has";
    }
  }
  EXPECT_GT(named, 0) << "no manual page names another";
}

const testsupport::Prerequisite kBash = testsupport::findTool("bash", "bash");
const std::string kConsoleTable = SOURCE_DIR "/testsupport/console_table.sh";

// The runs of a document's ```text blocks and displays that the Windows tables' bash reader,
// `transcripts` of testsupport/console_table.sh, makes rows of: each row's input and output.
std::vector<std::pair<std::string, std::string>> rowsOfTheBashReader(const std::string& document,
                                                                     const std::string& command,
                                                                     const std::string& prompt) {
  const std::string script =
      "source \"$0\" && start_table true && prompt=$3 && "
      "row() { shift && printf '%s\\0' \"${1#input=}\" \"${2#out=}\"; } && transcripts \"$1\" "
      "\"$2\"";
  const Outcome outcome = testsupport::run(
      {kBash.path, "-c", script, kConsoleTable, document, command, prompt}, {.name = "BashReader"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  std::vector<std::pair<std::string, std::string>> rows;
  std::vector<std::string> fields;
  std::string field;
  std::istringstream stream(outcome.out);
  while (std::getline(stream, field, '\0')) fields.push_back(field);
  for (std::size_t at = 0; at + 1 < fields.size(); at += 2)
    rows.emplace_back(fields[at], fields[at + 1]);
  EXPECT_EQ(fields.size() % 2, 0U) << outcome.out;
  return rows;
}

// The same runs as the C++ reader reads them: what a pipe carries in and out of the program.
std::vector<std::pair<std::string, std::string>> rowsOfTheReader(const std::string& document,
                                                                 const std::string& command,
                                                                 const std::string& prompt) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Block& block : testsupport::transcriptBlocksOf(document)) {
    for (const testsupport::ShownRun& run : testsupport::runsIn(block)) {
      if (run.command != command) continue;
      std::string input;
      std::string out;
      for (const std::string& line : run.shown) {
        if (line.starts_with(prompt)) {
          input += line.substr(prompt.size()) + "\n";
          out += prompt;
        } else {
          out += line + "\n";
        }
      }
      rows.emplace_back(input, out);
    }
  }
  return rows;
}

// The Windows tables replay the README's and the manual pages' runs with a reader of their own in
// bash, since Windows has no GoogleTest; it must find the same runs as the C++ reader.
TEST(WindowsTables, ReadTheSameRunsAsTheReaderOfTheTests) {
  SKIP_WITHOUT(kBash);
  for (const Program& program : kPrograms) {
    const std::string prompt = promptQuotedBy(program);
    for (const auto& [document, command] :
         {std::pair{kReadme, program.readmeCommand}, std::pair{program.manualPage, program.name}}) {
      const auto rows = rowsOfTheReader(document, command, prompt);
      EXPECT_FALSE(rows.empty()) << inTree(document) << " shows no run of " << command;
      EXPECT_EQ(rowsOfTheBashReader(document, command, prompt), rows)
          << inTree(document) << ", the runs of " << command;
    }
  }
}

// The names of the rows that a program's Windows table runs, as it prints them, when the program
// that it runs is a stand-in that writes nothing: each row then fails, and says its name.
std::set<std::string> rowsOfTheWindowsTable(const Program& program) {
  const Outcome outcome =
      testsupport::run({kBash.path, SOURCE_DIR "/" + program.name + "/windows_test.sh", kReadme,
                        program.manualPage, "/bin/true"},
                       {.name = "WindowsTable"});
  static const std::regex kRow(R"(^(?:ok|FAILED) +(.+)$)");
  std::set<std::string> rows;
  for (const std::string& line : linesOf(outcome.out)) {
    std::smatch match;
    if (std::regex_match(line, match, kRow)) rows.insert(match[1]);
  }
  return rows;
}

// Each program's Windows table replays every run that the README and its manual page show of it,
// as the C++ reader finds them, so that a table that no longer reads one of the two fails here.
TEST(WindowsTables, ReplayEachRunOfTheReadmeAndTheManualPage) {
  SKIP_WITHOUT(kBash);
  for (const Program& program : kPrograms) {
    const std::set<std::string> rows = rowsOfTheWindowsTable(program);
    const std::string prompt = promptQuotedBy(program);
    for (const auto& [document, command] :
         {std::pair{kReadme, program.readmeCommand}, std::pair{program.manualPage, program.name}}) {
      const std::size_t runs = rowsOfTheReader(document, command, prompt).size();
      EXPECT_GT(runs, 0U) << inTree(document);
      for (std::size_t run = 1; run <= runs; ++run) {
        const std::string name =
            std::filesystem::path(document).filename().string() + " run " + std::to_string(run);
        EXPECT_TRUE(rows.contains(name)) << program.name << "'s Windows table has no row " << name;
      }
    }
  }
}

// What ctest lists of this build's tests, `option` as --print-labels, or -N for their names, read
// from a copy of the tree's test files so that the tree's own log is left alone.
std::string listed(const std::string& option) {
  const testsupport::TestFilesCopy copy(BUILD_DIR);
  const Outcome outcome = copy.ctest({option});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  return outcome.out;
}

// The names that a text writes where `pattern` matches, each as its first group.
std::set<std::string> namedIn(const std::string& text, const std::regex& pattern) {
  std::set<std::string> names;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern);
       match != std::sregex_iterator(); ++match) {
    names.insert((*match)[1].str());
  }
  return names;
}

// The names of the tests whose output a ctest log holds. Each test's entry starts with a line "N/M
// Testing: NAME", and then holds its command, its output, and the lines that ctest writes after the
// output, "<end of output>" and the test's time.
std::set<std::string> testsLogged(const std::string& log) {
  static const std::regex kStart(R"((^|\n)[0-9]+/[0-9]+ Testing: (\S+).*\n)");
  std::vector<std::pair<std::size_t, std::string>> starts;
  for (auto match = std::sregex_iterator(log.begin(), log.end(), kStart);
       match != std::sregex_iterator(); ++match) {
    starts.emplace_back(static_cast<std::size_t>(match->position()), (*match)[2]);
  }
  std::set<std::string> names;
  for (std::size_t entry = 0; entry < starts.size(); ++entry) {
    const std::size_t end = entry + 1 < starts.size() ? starts[entry + 1].first : log.size();
    const std::string text = log.substr(starts[entry].first, end - starts[entry].first);
    // GoogleTest writes its line as the test starts, and ctest writes its own after the output.
    if (text.find("[ RUN      ] ") != std::string::npos &&
        text.find("\n<end of output>\nTest time = ") != std::string::npos) {
      names.insert(starts[entry].second);
    }
  }
  return names;
}

// What stat says of a file that a test must leave alone, or "" where there is none.
std::string statusOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return "";
  return std::to_string(status.st_ino) + " " + std::to_string(status.st_size) + " " +
         std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
}

// The pages tests list ctest's tests and labels while the suite runs: in a ctest run of their own
// on a copy of this tree's tests, they must leave this tree's log as it was, and their own run's
// log must hold the output of each of them. The run leaves this test out, which would run itself.
TEST(CtestLog, IsWholeAfterARunOfThePagesTestsAndTheTreesOwnIsLeftAlone) {
  const std::string treeLog = BUILD_DIR "/Testing/Temporary/LastTest.log";
  const std::string before = statusOf(treeLog);
  const testsupport::TestFilesCopy copy(BUILD_DIR);
  const std::vector<std::string> pages{"-R", "^pages[.]", "-E", "[.]CtestLog[.]"};
  const Outcome ran = copy.ctest(pages);
  EXPECT_EQ(statusOf(treeLog), before) << treeLog << " was rewritten while the pages tests ran";
  const std::set<std::string> logged = testsLogged(copy.lastTestLog());
  static const std::regex kListed(R"(Test +#[0-9]+: (\S+))");
  const std::string listed = copy.ctest({"-N", "-R", "^pages[.]", "-E", "[.]CtestLog[.]"}).out;
  std::set<std::string> expected;
  for (auto match = std::sregex_iterator(listed.begin(), listed.end(), kListed);
       match != std::sregex_iterator(); ++match) {
    expected.insert((*match)[1]);
  }
  EXPECT_FALSE(expected.empty()) << listed;
  EXPECT_EQ(logged, expected) << "the log of the run lacks the output of some tests:\n" << ran.out;
}

const std::string kTestingPage = SOURCE_DIR "/docs/testing.md";

// The testing page names each label that a test carries, as "the label `NAME`", and no other.
TEST(Testing, NamesEachLabelThatTestsCarry) {
  const std::set<std::string> labels =
      namedIn(contentsOf(kTestingPage), std::regex(R"(label\s+`([a-z_]+)`)"));
  const std::set<std::string> carried =
      namedIn(listed("--print-labels"), std::regex(R"(\n  (\S+))"));
  EXPECT_FALSE(carried.empty());
  EXPECT_EQ(labels, carried);
}

// The testing page names, as `NAME.`, each prefix that starts a test's name, and no other.
TEST(Testing, NamesEachPrefixOfTheTestsNames) {
  const std::set<std::string> prefixes =
      namedIn(contentsOf(kTestingPage), std::regex("`([a-z0-9]+[.])`"));
  const std::set<std::string> started =
      namedIn(listed("-N"), std::regex(R"(Test +#[0-9]+: ([a-z0-9]+[.]))"));
  EXPECT_FALSE(started.empty());
  EXPECT_EQ(prefixes, started);
}

// The full names of a test binary's tests, as its own list gives them, each after `prefix`.
std::set<std::string> testsListedBy(const std::string& binary, const std::string& prefix) {
  const Outcome outcome = testsupport::run({binary, "--gtest_list_tests"}, {.name = "ListTests"});
  EXPECT_EQ(outcome.status, 0) << binary << "\n" << outcome.err;
  std::set<std::string> names;
  std::string suite;
  for (const std::string& line : linesOf(outcome.out)) {
    const std::string name = line.substr(0, line.find("  #"));
    if (!name.starts_with(" ")) {
      suite = name;
    } else {
      // ctest names a disabled test without the prefix that disables it.
      std::string test = trimmed(name);
      if (test.starts_with("DISABLED_")) test.erase(0, std::string_view("DISABLED_").size());
      names.insert(std::string(prefix).append(suite).append(test));
    }
  }
  return names;
}

// Every test of every test binary is one that ctest runs, so that a row that the discovery of
// tests leaves out, as a mistyped filter of a label would, cannot pass unseen.
TEST(Testing, CtestRunsEveryTestOfEachTestBinary) {
  std::set<std::string> discovered;
  static const std::regex kListed(R"(Test +#[0-9]+: (\S+))");
  const std::string tests = listed("-N");
  for (auto match = std::sregex_iterator(tests.begin(), tests.end(), kListed);
       match != std::sregex_iterator(); ++match) {
    discovered.insert((*match)[1]);
  }
  for (const auto& [binary, prefix] : {std::pair{TEARDOWN_TEST, "teardown."},
                                       {LINEAGE_TEST, "lineage."},
                                       {DISPATCH_TEST, "dispatch."},
                                       {PAGES_TEST, "pages."},
                                       {TESTSUPPORT_TEST, "testsupport."}}) {
    const std::set<std::string> names = testsListedBy(binary, prefix);
    EXPECT_FALSE(names.empty()) << binary;
    for (const std::string& name : names) {
      EXPECT_TRUE(discovered.contains(name)) << "ctest does not run " << name;
    }
  }
}

// Each test or group of tests that the testing page names by its full name, as
// `pages.Links.*`, is one that ctest lists.
TEST(Testing, NamesOnlyTestsThatExist) {
  const std::string tests = listed("-N");
  const std::set<std::string> names = namedIn(tests, std::regex(R"(Test +#[0-9]+: (\S+))"));
  const std::set<std::string> prefixes =
      namedIn(tests, std::regex(R"(Test +#[0-9]+: ([a-z0-9]+[.]))"));
  const std::set<std::string> named =
      namedIn(contentsOf(kTestingPage), std::regex("`([a-z0-9]+[.][A-Za-z][^`]*)`"));
  int checked = 0;
  for (const std::string& name : named) {
    if (!prefixes.contains(name.substr(0, name.find('.') + 1))) continue;
    ++checked;
    const std::regex pattern(
        std::regex_replace(std::regex_replace(name, std::regex(R"([.^$|()\[\]{}+?\\])"), "\\$&"),
                           std::regex(R"(\*)"), ".*"));
    EXPECT_TRUE(
        std::any_of(names.begin(), names.end(),
                    [&](const std::string& test) { return std::regex_match(test, pattern); }))
        << "no test is named " << name;
  }
  EXPECT_GT(checked, 0) << "the testing page names no test";
}

}  // namespace
