// Keeps the asides and docs/platforms.md true: clang++'s tables and calls under the Microsoft ABI,
// and the Windows build that the platforms page shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lessons.h"
#include "pages.h"
#include "replay.h"
#include "run.h"
#include "test_tree.h"
#include "tools.h"

namespace {

using lessons::outputOf;
using lessons::Prerequisite;
using lessons::shown;
using lessons::shownBlock;
using testsupport::asShownMachineCode;
using testsupport::joined;
using testsupport::Outcome;

const Prerequisite kClang = lessons::compilerAsShown("clang++");

class MicrosoftAbi : public testing::Test {
 protected:
  // libc++'s headers, which clang++ needs to compile base.h for Visual C++'s target, in the
  // folder that the aside's command finds. Where clang++ compiles with them, as the libcxx preset
  // builds, the command must find them.
  static Prerequisite libcxxHeaders() {
    const Outcome compiled =
        testsupport::run({kClang.path, "-stdlib=libc++", "-fsyntax-only", "-x", "c++", "-"},
                         {.name = "Libcxx", .input = "#include <cstddef>\n"});
    if (compiled.status != 0) {
      return {"", "clang++ -stdlib=libc++ finds no libc++ headers (Debian: libc++-14-dev)"};
    }
    const Outcome found = testsupport::runAsShown(joined(shown("command libc++ headers")) +
                                                  R"(test -f "$v1/cstddef" && printf %s "$v1")");
    if (found.status != 0 || found.out.empty()) {
      ADD_FAILURE() << "the aside's command finds no folder of libc++'s headers: " << found.out;
      return {"", "the aside's command finds no folder of libc++'s headers"};
    }
    return {found.out, ""};
  }

  // The aside's command, run with the folder of libc++'s headers in place of $v1.
  static std::string outputWithLibcxx(const testsupport::Block& command,
                                      const std::string& headers) {
    return outputOf(command, {{R"("$v1")", "'" + headers + "'"}});
  }
};

TEST_F(MicrosoftAbi, LaysOutLineagesTablesAsTheAsideShows) {
  SKIP_WITHOUT(kClang);
  lessons::expectShows("output microsoft tables of lineage",
                       outputOf(shownBlock("command microsoft tables of lineage")));
}

TEST_F(MicrosoftAbi, LaysOutTeardownsTablesWithOneDestructorSlot) {
  SKIP_WITHOUT(kClang);
  const Prerequisite headers = libcxxHeaders();
  SKIP_WITHOUT(headers);
  lessons::expectShows(
      "output microsoft tables of teardown",
      outputWithLibcxx(shownBlock("command microsoft tables of teardown"), headers.path));
}

// Under each ABI of 32-bit Windows, the calls that delete and destroy an object through a Base*.
TEST_F(MicrosoftAbi, DeletesThroughTwoSlotsUnderItaniumsAndOneSlotAndAFlagUnderMicrosofts) {
  SKIP_WITHOUT(kClang);
  const Prerequisite headers = libcxxHeaders();
  SKIP_WITHOUT(headers);
  lessons::expectExcerptShows("excerpt itanium destructor calls",
                              asShownMachineCode(outputWithLibcxx(
                                  shownBlock("command itanium destructor calls"), headers.path)));
  lessons::expectExcerptShows("excerpt microsoft destructor calls",
                              asShownMachineCode(outputWithLibcxx(
                                  shownBlock("command microsoft destructor calls"), headers.path)));
}

TEST_F(MicrosoftAbi, GivesTheSizesOfBaseAndDerivedOn32And64BitWindows) {
  SKIP_WITHOUT(kClang);
  const Prerequisite headers = libcxxHeaders();
  SKIP_WITHOUT(headers);
  lessons::expectShows(
      "output microsoft record layouts",
      outputWithLibcxx(shownBlock("command microsoft record layouts"), headers.path));
}

const Prerequisite kNm = testsupport::findTool("nm", "binutils");
const Prerequisite kObjdump = testsupport::findTool("objdump", "binutils");

// With no key function under the Microsoft ABI, the object file of the constructors holds each
// table, though it defines no show.
TEST_F(MicrosoftAbi, WritesEachTableIntoTheObjectFileThatNeedsIt) {
  SKIP_WITHOUT(kClang);
  SKIP_WITHOUT(kNm);
  SKIP_WITHOUT(kObjdump);
  const std::string object = testsupport::scratch("constructors.obj");
  lessons::expectShows("output microsoft object file of lineage",
                       outputOf(shownBlock("command microsoft object file of lineage"),
                                {{"-o /tmp/constructors.obj", "-o " + object},
                                 {"nm /tmp/constructors.obj", "nm " + object},
                                 {"objdump -h /tmp/constructors.obj", "objdump -h " + object},
                                 {"objdump -r /tmp/constructors.obj", "objdump -r " + object}}));
  std::filesystem::remove(object);
}

// The MSYS2 commands install MinGW-w64's compiler, CMake and Ninja, which the README's
// prerequisites name, and then build and run as the README's Quick start does on Linux.
class Msys2 : public testing::TestWithParam<testsupport::Block> {};

// The runner of the commands for MSYS2, which CI cannot run: each installs the i686 tools and then
// builds and runs as the README's Quick start does, with the program's .exe.
TEST_P(Msys2, BuildsAsTheQuickStartBuildsOnLinux) {
  const testsupport::Lines& commands = GetParam().lines;
  ASSERT_EQ(commands.size(), 2U);
  EXPECT_EQ(commands[0],
            "pacman -S --needed mingw-w64-i686-gcc mingw-w64-i686-cmake "
            "mingw-w64-i686-ninja");
  std::string quickStart;
  for (const testsupport::Block& block : testsupport::blocksOf(SOURCE_DIR "/README.md")) {
    if (block.info == "sh" && !block.lines.empty()) {
      quickStart = block.lines[0];
      break;
    }
  }
  EXPECT_EQ(commands[1], quickStart + ".exe");
}

INSTANTIATE_TEST_SUITE_P(Blocks, Msys2, testing::ValuesIn(lessons::markedBlocksOfKind("msys2")),
                         lessons::testNameOf);

}  // namespace
