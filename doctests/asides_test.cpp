// Keeps docs/platforms.md true: the Windows build that its MSYS2 commands make is the README's
// Quick start. Blocks/Commands.* holds the asides' blocks, clang++'s tables and calls under the
// Microsoft ABI among them, to what their commands print.

#include <gtest/gtest.h>

#include <string>

#include "lessons.h"
#include "pages.h"

namespace {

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
