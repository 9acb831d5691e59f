#include "test_tree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "pages.h"

namespace testsupport {

// The process id keeps test processes that run at once apart; within one process, the same name
// gives the same path.
std::string scratch(const std::string& name) {
  return testing::TempDir() + std::to_string(getpid()) + "_" + name;
}

TestFilesCopy::TestFilesCopy(const std::string& tree) {
  namespace fs = std::filesystem;
  static std::atomic<int> copies = 0;
  path_ = scratch("tests_of_" + std::to_string(copies++));
  // An earlier process with the same id may have left this folder, and copy_file fails on a file
  // that exists.
  fs::remove_all(path_);
  const fs::path root(tree);
  for (auto entry = fs::recursive_directory_iterator(root); entry != fs::end(entry); ++entry) {
    if (entry->is_directory() && entry->path() == root / "Testing") {
      entry.disable_recursion_pending();
    } else if (entry->path().filename() == "CTestTestfile.cmake") {
      // With root /b, /b/sub/CTestTestfile.cmake goes to sub/CTestTestfile.cmake under path_.
      const fs::path copied = fs::path(path_) / entry->path().lexically_relative(root);
      fs::create_directories(copied.parent_path());
      fs::copy_file(entry->path(), copied);
    }
  }
  if (!fs::exists(fs::path(path_) / "CTestTestfile.cmake")) {
    throw std::runtime_error(tree + " holds no CTestTestfile.cmake");
  }
}

TestFilesCopy::~TestFilesCopy() {
  // The overload with an error code does not throw, as an exception leaving a destructor would end
  // the process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

Outcome TestFilesCopy::ctest(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command{CTEST_COMMAND, "--test-dir", path_};
  command.insert(command.end(), arguments.begin(), arguments.end());
  auto [outRead, outWrite] = makePipe();
  auto [errRead, errWrite] = makePipe();
  const Descriptor ended(open("/dev/null", O_RDONLY));
  const Clock::time_point deadline = Clock::now() + kLongestCtestRun;
  Process process(command, {ended.number(), outWrite.number(), errWrite.number()});
  // While a writing end stays open here, its pipe never reaches its end.
  outWrite.close();
  errWrite.close();
  Received out{std::move(outRead), ""};
  Received err{std::move(errRead), ""};
  // Output has no size limit here; one deadline bounds both the reading and the wait.
  receive(out, err, deadline, [] { return false; });
  const int status = process.wait(deadline);
  return {std::move(out.text), std::move(err.text), status, ""};
}

std::string TestFilesCopy::lastTestLog() const {
  return contentsOf(path_ + "/Testing/Temporary/LastTest.log");
}

}  // namespace testsupport
