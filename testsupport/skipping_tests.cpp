// Tests that skip, or do not, for the self-tests of the policy on skips, which run each of them
// alone and read how it ended.

#include <gtest/gtest.h>

#include "tools.h"

namespace {

const testsupport::Prerequisite kMissing{"", "the fixture's tool is missing (Debian: fixture)"};
const testsupport::Prerequisite kPresent{"/bin/sh", ""};

TEST(Skipping, WithoutAMissingPrerequisite) {
  SKIP_WITHOUT(kMissing);
  ADD_FAILURE() << "the test went on without its prerequisite";
}

TEST(Skipping, OtherwiseThanThroughSkipWithout) { GTEST_SKIP() << "skipped by hand"; }

// Skips by hand with the reason that the test before it, run in the same process, skipped for
// through SKIP_WITHOUT, which is not this test's own.
TEST(Skipping, ByHandForTheReasonOfTheTestBefore) { GTEST_SKIP() << kMissing.whyMissing; }

// Skips through SKIP_WITHOUT in a helper, which returns only from the helper, then by hand.
TEST(Skipping, ThroughSkipWithoutThenByHand) {
  [] { SKIP_WITHOUT(kMissing); }();
  GTEST_SKIP() << "skipped by hand";
}

TEST(Skipping, WithABlankReason) {
  SKIP_WITHOUT((testsupport::Prerequisite{"", ""}));
  ADD_FAILURE() << "the test went on without its prerequisite";
}

TEST(Skipping, NotWithAPresentPrerequisite) {
  SKIP_WITHOUT(kPresent);
  SUCCEED();
}

}  // namespace
