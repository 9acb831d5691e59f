#ifndef TESTSUPPORT_TEST_TREE_H
#define TESTSUPPORT_TEST_TREE_H

#include <chrono>
#include <string>
#include <vector>

#include "process.h"

namespace testsupport {

// A path for a file or a folder of this test process's own, in the tests' temporary folder.
std::string scratch(const std::string& name);

// How long a run of ctest that a test makes may take, as the suite's longest tests do.
inline constexpr std::chrono::minutes kLongestCtestRun{4};

// A copy of the test files of a build tree, the CTestTestfile.cmake of each of its folders, in a
// folder of this test process's own, removed with it. ctest run on the copy lists and runs the
// tree's own tests, but writes its log in the copy; ctest run on the tree itself, even with -N,
// rewrites the tree's Testing/Temporary/LastTest.log while the tree's own tests run.
class TestFilesCopy {
 public:
  explicit TestFilesCopy(const std::string& tree);
  ~TestFilesCopy();
  TestFilesCopy(const TestFilesCopy&) = delete;
  TestFilesCopy& operator=(const TestFilesCopy&) = delete;

  // Runs ctest with `arguments` on the copy, with standard input at its end, and returns what it
  // printed on each output and how it ended.
  Outcome ctest(const std::vector<std::string>& arguments) const;

  // The log of ctest's last run on the copy: its Testing/Temporary/LastTest.log.
  std::string lastTestLog() const;

 private:
  std::string path_;
};

}  // namespace testsupport

#endif  // TESTSUPPORT_TEST_TREE_H
