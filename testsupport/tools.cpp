#include "tools.h"

#include <stdio.h>  // popen and pclose, which <cstdio> need not declare

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace testsupport {

Prerequisite findTool(const std::string& name, const std::string& package) {
  // popen runs the command with /bin/sh, whose command -v searches PATH as it would to run it.
  const std::string command = "command -v '" + name + "'";
  std::string found;
  if (FILE* const shell = popen(command.c_str(), "r")) {
    std::array<char, 512> chunk{};
    while (fgets(chunk.data(), chunk.size(), shell) != nullptr) found += chunk.data();
    if (pclose(shell) != 0) found.clear();
  }
  while (found.ends_with('\n')) found.pop_back();
  if (found.empty()) return {"", name + " is not on PATH (Debian: " + package + ")"};
  return {found, ""};
}

namespace {

// A tool that the tests run the programs under. A sanitized program cannot run under memcheck,
// and LeakSanitizer stops at exit when a tracer such as strace is attached, so a sanitized build
// uses neither.
Prerequisite underWhichProgramsRun(const std::string& name) {
#ifdef SANITIZED_BUILD
  return {"", "a sanitized build does not run the programs under " + name};
#else
  return findTool(name, name);
#endif
}

}  // namespace

const Prerequisite kStrace = underWhichProgramsRun("strace");
const Prerequisite kValgrind = underWhichProgramsRun("valgrind");
const Prerequisite kFailingMalloc{FAILING_MALLOC_LIBRARY, FAILING_MALLOC_MISSING};

std::vector<std::string> underMemcheck(const std::string& program) {
  return {std::string(kValgrind.path), "--quiet", "--error-exitcode=99", "--leak-check=full",
          "--show-leak-kinds=all", "--errors-for-leak-kinds=all",
          // Leaves a test-only program's own allocation functions in force.
          "--soname-synonyms=somalloc=nouserintercepts",
          std::string("--suppressions=") + MEMCHECK_SUPPRESSIONS, program};
}

std::vector<std::string> ignoringSigpipe(const std::string& program) {
  return {"/bin/sh", "-c", "trap '' PIPE && exec \"$0\"", program};
}

namespace {

// Whether the environment's VIRTUAL_DISPATCH_FAIL_SKIPS asks for it: any value but none, "", "0",
// "OFF", "FALSE" or "NO", in any case.
bool skipsFailByEnvironment() {
  const char* const value = std::getenv("VIRTUAL_DISPATCH_FAIL_SKIPS");
  if (value == nullptr) return false;
  std::string word(value);
  std::transform(word.begin(), word.end(), word.begin(),
                 [](unsigned char letter) { return static_cast<char>(std::toupper(letter)); });
  return !(word.empty() || word == "0" || word == "OFF" || word == "FALSE" || word == "NO");
}

}  // namespace

const bool kSkipsFail = skipsFailByEnvironment();

namespace {

// Whether `text` holds nothing but blanks.
bool blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char letter) { return std::isspace(letter) != 0; });
}

// The reasons for which the running test skipped through SKIP_WITHOUT.
std::vector<std::string>& skippedFor() {
  static std::vector<std::string> reasons;
  return reasons;
}

// Fails each test that skipped otherwise than through SKIP_WITHOUT, or with no reason, and, where
// the environment expects every prerequisite, each test that skipped at all. It acts before the
// result is printed, since GoogleTest tells the listeners of a test's end in the reverse of the
// order they were added.
class SkipPolicy : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo& /*test*/) override { skippedFor().clear(); }

  void OnTestEnd(const testing::TestInfo& test) override {
    const testing::TestResult& result = *test.result();
    for (int part = 0; part < result.total_part_count(); ++part) {
      const testing::TestPartResult& skip = result.GetTestPartResult(part);
      if (!skip.skipped()) continue;
      const char* const file = skip.file_name() != nullptr ? skip.file_name() : "unknown file";
      const std::vector<std::string>& reasons = skippedFor();
      if (blank(skip.message())) {
        ADD_FAILURE_AT(file, skip.line_number())
            << "the test skipped with no reason, which its Prerequisite's whyMissing must give";
      } else if (std::find(reasons.begin(), reasons.end(), skip.message()) == reasons.end()) {
        ADD_FAILURE_AT(file, skip.line_number())
            << "the test skipped otherwise than through SKIP_WITHOUT: " << skip.message();
      } else if (kSkipsFail) {
        ADD_FAILURE_AT(file, skip.line_number())
            << "the test would skip, but VIRTUAL_DISPATCH_FAIL_SKIPS is set in the environment, "
               "which expects every tool and part that a test needs; install what the reason "
               "names, or run the tests without VIRTUAL_DISPATCH_FAIL_SKIPS to let them skip: "
            << skip.message();
      }
    }
  }
};

[[maybe_unused]] const bool kSkipPolicyAdded = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new SkipPolicy);
  return true;
}();

}  // namespace

const std::string& skipping(const Prerequisite& prerequisite) {
  skippedFor().push_back(prerequisite.whyMissing);
  return prerequisite.whyMissing;
}

}  // namespace testsupport
