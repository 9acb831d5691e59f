// Tests of the test helpers themselves. Each runs a helper on a small fixture and expects the
// helper to find the fault that the fixture holds, and to pass the fixture that holds none.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "documents.h"
#include "run.h"
#include "test_tree.h"
#include "tools.h"

namespace {

using testsupport::Outcome;

// A path for a file of this test process's own.
std::string scratch(const std::string& name) {
  return testing::TempDir() + std::to_string(getpid()) + "_" + name;
}

TEST(FindTool, FindsAToolOnPathAsTheShellDoes) {
  const testsupport::Prerequisite found = testsupport::findTool("sh", "dash");
  EXPECT_EQ(found.whyMissing, "");
  ASSERT_TRUE(found.path.starts_with('/')) << found.path;
  EXPECT_EQ(access(found.path.c_str(), X_OK), 0) << found.path;
}

TEST(FindTool, LooksInTheFoldersOfPathWhenItRuns) {
  const std::string folder = scratch("tools");
  std::filesystem::create_directories(folder);
  const std::string tool = folder + "/fixture-tool";
  std::filesystem::remove(tool);
  std::filesystem::create_symlink("/bin/true", tool);
  const char* const shellPath = std::getenv("PATH");
  ASSERT_NE(shellPath, nullptr);
  const std::string path = shellPath;
  setenv("PATH", (folder + ":" + path).c_str(), 1);
  const testsupport::Prerequisite found = testsupport::findTool("fixture-tool", "fixture");
  setenv("PATH", path.c_str(), 1);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(found.path, tool);
  EXPECT_EQ(testsupport::findTool("fixture-tool", "fixture").path, "");
}

TEST(FindTool, NamesThePackageOfAToolThatIsMissing) {
  const testsupport::Prerequisite missing =
      testsupport::findTool("no-such-tool-of-the-tests", "fixture-package");
  EXPECT_EQ(missing.path, "");
  EXPECT_NE(missing.whyMissing.find("no-such-tool-of-the-tests"), std::string::npos);
  EXPECT_NE(missing.whyMissing.find("fixture-package"), std::string::npos);
}

// Whether a test that needs `prerequisite` goes on past SKIP_WITHOUT.
void goOnWith(const testsupport::Prerequisite& prerequisite, bool& wentOn) {
  SKIP_WITHOUT(prerequisite);
  wentOn = true;
}

TEST(SkipWithout, GoesOnWhenThePrerequisiteIsThere) {
  testing::TestPartResultArray results;
  bool wentOn = false;
  {
    const testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    goOnWith({"/bin/sh", ""}, wentOn);
  }
  EXPECT_TRUE(wentOn);
  EXPECT_EQ(results.size(), 0);
}

TEST(SkipWithout, SkipsWithTheReasonWhenThePrerequisiteIsMissing) {
  testing::TestPartResultArray results;
  bool wentOn = false;
  {
    const testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    goOnWith({"", "fixture is missing"}, wentOn);
  }
  EXPECT_FALSE(wentOn);
  ASSERT_EQ(results.size(), 1);
  EXPECT_TRUE(results.GetTestPartResult(0).skipped());
  EXPECT_STREQ(results.GetTestPartResult(0).message(), "fixture is missing");
}

// How one of the fixture tests of skipping_tests.cpp ends when it runs alone.
Outcome runSkippingTest(const std::string& name) {
  return testsupport::run({SKIPPING_TESTS, "--gtest_filter=Skipping." + name},
                          {.name = "SkippingTests"});
}

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(SkipPolicy, FailsATestThatSkipsOtherwiseThanThroughSkipWithout) {
  const Outcome outcome = runSkippingTest("OtherwiseThanThroughSkipWithout");
  EXPECT_EQ(outcome.status, 1) << outcome.out;
  EXPECT_TRUE(holds(outcome.out, "skipped otherwise than through SKIP_WITHOUT: skipped by hand"))
      << outcome.out;
  EXPECT_FALSE(holds(outcome.out, "[  SKIPPED ]")) << outcome.out;
}

TEST(SkipPolicy, SkipsThroughSkipWithoutWhereTheBuildAllowsIt) {
  const Outcome outcome = runSkippingTest("WithoutAMissingPrerequisite");
  EXPECT_TRUE(holds(outcome.out, "the fixture's tool is missing (Debian: fixture)")) << outcome.out;
  EXPECT_FALSE(holds(outcome.out, "went on")) << outcome.out;
  if (testsupport::kSkipsFail) {
    EXPECT_EQ(outcome.status, 1) << outcome.out;
    EXPECT_TRUE(holds(outcome.out, "VIRTUAL_DISPATCH_FAIL_SKIPS")) << outcome.out;
    EXPECT_FALSE(holds(outcome.out, "[  SKIPPED ]")) << outcome.out;
  } else {
    EXPECT_EQ(outcome.status, 0) << outcome.out;
    EXPECT_TRUE(holds(outcome.out, "[  SKIPPED ]")) << outcome.out;
  }
}

TEST(SkipPolicy, PassesATestWhosePrerequisiteIsThere) {
  const Outcome outcome = runSkippingTest("NotWithAPresentPrerequisite");
  EXPECT_EQ(outcome.status, 0) << outcome.out;
  EXPECT_TRUE(holds(outcome.out, "[       OK ] Skipping.NotWithAPresentPrerequisite"))
      << outcome.out;
}

// The names of the tests whose output a ctest log holds. Each test's entry starts with a line "N/M
// Testing: NAME", and then holds its command, its output and a line "Test Passed." or "Test
// Failed.".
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
    // GoogleTest writes its line as the test starts, and ctest writes its own at the end.
    if (holds(text, "[ RUN      ] ") &&
        (holds(text, "\nTest Passed.") || holds(text, "\nTest Failed."))) {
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
// log must hold the output of each of them.
TEST(CtestLog, IsWholeAfterARunOfThePagesTestsAndTheTreesOwnIsLeftAlone) {
  const std::string treeLog = BUILD_DIR "/Testing/Temporary/LastTest.log";
  const std::string before = statusOf(treeLog);
  const testsupport::TestFilesCopy copy(BUILD_DIR);
  const std::vector<std::string> pages{"-R", "^pages[.]"};
  const Outcome ran = copy.ctest(pages);
  EXPECT_EQ(statusOf(treeLog), before) << treeLog << " was rewritten while the pages tests ran";
  const std::set<std::string> logged = testsLogged(copy.lastTestLog());
  static const std::regex kListed(R"(Test +#[0-9]+: (\S+))");
  const std::string listed = copy.ctest({"-N", "-R", "^pages[.]"}).out;
  std::set<std::string> expected;
  for (auto match = std::sregex_iterator(listed.begin(), listed.end(), kListed);
       match != std::sregex_iterator(); ++match) {
    expected.insert((*match)[1]);
  }
  EXPECT_FALSE(expected.empty()) << listed;
  EXPECT_EQ(logged, expected) << "the log of the run lacks the output of some tests:\n" << ran.out;
}

}  // namespace
