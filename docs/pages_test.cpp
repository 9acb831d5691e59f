// Keeps the README and the pages beside it true: the commands that they show print what they show,
// and every link leads somewhere.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "page.h"

namespace {

// A page's path as a test's name: its letters and digits.
std::string nameOf(const testing::TestParamInfo<std::string>& page) {
  std::string name;
  for (const char character : page.param) {
    if (std::isalnum(static_cast<unsigned char>(character))) name += character;
  }
  return name;
}

class Links : public testing::TestWithParam<std::string> {};

TEST_P(Links, LeadToFilesAndHeadingsThatExist) {
  page::expectLinksHold(SOURCE_DIR "/" + GetParam());
}

// The learners' page has a test of its own, with the rest of its checks.
INSTANTIATE_TEST_SUITE_P(Pages, Links,
                         testing::Values("README.md", "docs/failures.md", "docs/testing.md",
                                         "docs/performance.md"),
                         nameOf);

TEST(Failures, EachExampleIsWhatItsCommandsPrint) {
  page::expectShellExamplesMatch(SOURCE_DIR "/docs/failures.md");
}

}  // namespace
