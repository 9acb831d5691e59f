// Keeps the README and the pages beside it true: the commands that they show print what they show,
// and every link leads somewhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>

#include "documents.h"
#include "run.h"
#include "test_tree.h"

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
  testsupport::expectLinksHold(SOURCE_DIR "/" + GetParam());
}

// The learners' page has a test of its own, with the rest of its checks.
INSTANTIATE_TEST_SUITE_P(Pages, Links,
                         testing::Values("README.md", "docs/failures.md", "docs/testing.md",
                                         "docs/performance.md"),
                         nameOf);

TEST(Failures, EachExampleIsWhatItsCommandsPrint) {
  testsupport::expectShellExamplesMatch(SOURCE_DIR "/docs/failures.md");
}

// What ctest lists of this build's tests, `option` as --print-labels, or -N for their names, read
// from a copy of the tree's test files so that the tree's own log is left alone.
std::string listed(const std::string& option) {
  const testsupport::TestFilesCopy copy(BUILD_DIR);
  const testsupport::Outcome outcome = copy.ctest({option});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  return outcome.out;
}

// The names that a page writes as code where `pattern` matches, each as its first group.
std::set<std::string> namedIn(const std::string& text, const std::regex& pattern) {
  std::set<std::string> names;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), pattern);
       match != std::sregex_iterator(); ++match) {
    names.insert((*match)[1].str());
  }
  return names;
}

// Each label that the testing page names, as "the label `NAME`", is one that some test carries.
TEST(Testing, NamesOnlyLabelsThatTestsCarry) {
  const std::set<std::string> labels = namedIn(
      testsupport::contentsOf(SOURCE_DIR "/docs/testing.md"), std::regex("label `([a-z_]+)`"));
  EXPECT_FALSE(labels.empty()) << "the testing page names no label";
  const std::set<std::string> carried =
      namedIn(listed("--print-labels"), std::regex(R"(\n  (\S+))"));
  for (const std::string& label : labels) {
    EXPECT_TRUE(carried.contains(label)) << "no test carries the label " << label;
  }
}

// Each prefix that the testing page names, as `NAME.`, starts the name of some test.
TEST(Testing, NamesOnlyPrefixesThatStartTestNames) {
  const std::set<std::string> prefixes = namedIn(
      testsupport::contentsOf(SOURCE_DIR "/docs/testing.md"), std::regex("`([a-z0-9]+[.])`"));
  EXPECT_FALSE(prefixes.empty()) << "the testing page names no prefix";
  const std::set<std::string> tests =
      namedIn(listed("-N"), std::regex(R"(Test +#[0-9]+: ([^ \n]+))"));
  for (const std::string& prefix : prefixes) {
    EXPECT_TRUE(std::any_of(tests.begin(), tests.end(),
                            [&](const std::string& test) { return test.starts_with(prefix); }))
        << "no test's name starts with " << prefix;
  }
}

}  // namespace
