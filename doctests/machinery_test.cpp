// Tests of the checks that hold the lessons to their blocks: each runs a check on a small fixture
// that has the fault that the check must find, and on one that has none.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "lessons.h"
#include "pages.h"
#include "run.h"
#include "test_tree.h"

namespace {

using lessons::Block;

// A claim that the prose makes twice is as doubtful as one that it no longer makes, and fails.
TEST(ClaimInProse, FailsForAClaimThatThePageMakesTwiceOrNotAtAll) {
  static const std::string once = "A Base is 8 bytes, its hidden pointer alone.";
  static const std::string twice = "A Base is 8 bytes. Then again, a Base is 8 bytes.";
  const std::string pattern = R"([Aa] Base is (\d+) bytes)";
  EXPECT_EQ(lessons::claimInProse(once, pattern, "once.md")[1].str(), "8");
  EXPECT_NONFATAL_FAILURE(lessons::claimInProse(twice, pattern, "twice.md"), "twice.md says twice");
  EXPECT_NONFATAL_FAILURE(lessons::claimInProse(once, R"(A Derived is (\d+) bytes)", "none.md"),
                          "none.md no longer says");
}

// A block must end its last line as the command did, and hold its lines in the command's order.
TEST(ExpectShows, FailsForALastLineThatEndsOtherwiseAndForALineThatDiffers) {
  const Block block{"fixture.md", 3, "text", "fixture", {"Child1", "Child2"}};
  lessons::expectShows(block, "Child1\nChild2\n");
  EXPECT_NONFATAL_FAILURE(lessons::expectShows(block, "Child1\nChild2"),
                          "ends its last line otherwise than the command did");
  EXPECT_NONFATAL_FAILURE(lessons::expectShows(block, "Child1\nChild1\n"), "is stale");
  EXPECT_NONFATAL_FAILURE(lessons::expectShows(block, "Child1\n"), "is stale");
}

// What a lesson says of an experiment before its block is read from the heading above it, and no
// further up.
TEST(SectionUpTo, EndsAtTheHeadingAboveTheBlock) {
  const std::string page = testsupport::scratch("section.md");
  std::ofstream(page) << "# Lesson\n\nIt edits `teardown/base.cpp`.\n\n## An experiment\n\n"
                         "It edits `teardown/base.h`:\n\n<!-- checked: apply it -->\n```sh\n"
                         "git apply docs/experiments/it.patch\n```\n";
  const std::vector<Block> blocks = testsupport::blocksOf(page);
  ASSERT_EQ(blocks.size(), 1U);
  const std::string section = lessons::sectionUpTo(blocks.front());
  EXPECT_NE(section.find("teardown/base.h"), std::string::npos) << section;
  EXPECT_EQ(section.find("teardown/base.cpp"), std::string::npos) << section;
  EXPECT_EQ(section.find("# "), std::string::npos) << section;
}

// A patch changes exactly the files that the list gives it: one more or one fewer fails.
TEST(ExpectChangesExactly, FailsForAFileMoreOrAFileFewer) {
  static const std::string patch =
      "diff --git a/lineage/mama.h b/lineage/mama.h\n--- a/lineage/mama.h\n+++ b/lineage/mama.h\n"
      "diff --git a/lineage/mama.cpp b/lineage/mama.cpp\n--- a/lineage/mama.cpp\n"
      "+++ b/lineage/mama.cpp\n";
  lessons::expectChangesExactly(patch, {"lineage/mama.cpp", "lineage/mama.h"}, "both.patch");
  EXPECT_NONFATAL_FAILURE(lessons::expectChangesExactly(patch, {"lineage/mama.h"}, "more.patch"),
                          "more.patch changes other files");
  EXPECT_NONFATAL_FAILURE(
      lessons::expectChangesExactly(
          patch, {"lineage/mama.cpp", "lineage/mama.h", "lineage/main.cpp"}, "fewer.patch"),
      "fewer.patch changes other files");
}

// A test that the table says reads a block of lesson 1, and that reads none, on purpose. It is
// disabled, and the test below runs it alone, in a process of its own, to see it fail.
class UnreadBlocks : public lessons::LessonTest {};

TEST_F(UnreadBlocks, DISABLED_AreLeftUnreadByThisTestOnPurpose) {}

// A test that ends without a failure, and without reading each block that its row gives it, fails
// at its end.
TEST_F(UnreadBlocks, FailATestThatPassedWithoutReadingThem) {
  const testsupport::Outcome outcome =
      testsupport::run({"/proc/self/exe", "--gtest_also_run_disabled_tests",
                        "--gtest_filter=UnreadBlocks.DISABLED_AreLeftUnreadByThisTestOnPurpose"},
                       {.name = "UnreadBlocks"});
  EXPECT_EQ(outcome.status, 1) << outcome.out;
  EXPECT_NE(outcome.out.find("says that UnreadBlocks.DISABLED_AreLeftUnreadByThisTestOnPurpose "
                             "reads the block snippet vtable_model"),
            std::string::npos)
      << outcome.out;
}

}  // namespace
