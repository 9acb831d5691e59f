/*
 * Instantiates the templated checks of output_watch_checks.h with OutputWatch, so that each test
 * body is a single call.
 */
#include "failure_report.h"

#include <gtest/gtest.h>

#include "output_watch_checks.h"

namespace {

TEST(OutputWatch, KeepsTheCauseOfTheFirstFailedWrite) {
  testsupport::checkOutputWatchKeepsTheCause<OutputWatch>();
}

TEST(OutputWatch, PassesEveryByteOnAndReportsNothingWhenAllIsWritten) {
  testsupport::checkOutputWatchPassesOutputOn<OutputWatch>();
}

}  // namespace
