#ifndef TESTSUPPORT_TOOLS_H
#define TESTSUPPORT_TOOLS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

// What some tests need, a tool on PATH or a part of this build, as the test found it.
struct Prerequisite {
  std::string path;        // where it is, or "" when the tests cannot use it
  std::string whyMissing;  // why they cannot, for the test report
};

// Finds `name` as the tests' commands and the pages' readers run it: through /bin/sh, on the PATH
// that the test runs with. When the shell finds none, the reason names `package`, the Debian
// package that holds it.
Prerequisite findTool(const std::string& name, const std::string& package);

extern const Prerequisite kStrace;
extern const Prerequisite kValgrind;
// The preloaded malloc of failing_malloc.cpp.
extern const Prerequisite kFailingMalloc;

// A command that runs the program under memcheck, which makes it exit with 99 on any memory error
// and on any block left allocated at exit, but for those that a C++ runtime keeps by design.
std::vector<std::string> underMemcheck(const std::string& program);

// A command that runs the program from a shell that ignores SIGPIPE, which the program inherits, so
// that its writes to a pipe whose reader has gone fail with EPIPE instead of ending it.
std::vector<std::string> ignoringSigpipe(const std::string& program);

// Records that the running test skips through SKIP_WITHOUT for `prerequisite`, and returns why.
const std::string& skipping(const Prerequisite& prerequisite);

// Whether the tests run with VIRTUAL_DISPATCH_FAIL_SKIPS set in their environment, as CI runs them
// where it has installed every tool, so that a test that would skip fails instead.
extern const bool kSkipsFail;

}  // namespace testsupport

// Skips the test, with the reason in the report, when `prerequisite`, a tool or a part of the
// build, cannot be used. It is the one way that a test skips: a test that skips another way, or
// with no reason, fails, and where the environment sets VIRTUAL_DISPATCH_FAIL_SKIPS, as CI does, a
// test that would skip fails with the reason.
#define SKIP_WITHOUT(prerequisite)                                                   \
  if (const testsupport::Prerequisite& needed = (prerequisite); needed.path.empty()) \
  GTEST_SKIP() << testsupport::skipping(needed)

#endif  // TESTSUPPORT_TOOLS_H
