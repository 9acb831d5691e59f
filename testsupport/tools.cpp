#include "tools.h"

namespace testsupport {

const Tool kStrace{STRACE_PROGRAM, STRACE_MISSING};
const Tool kValgrind{VALGRIND_PROGRAM, VALGRIND_MISSING};
const Tool kFailingMalloc{FAILING_MALLOC_LIBRARY, FAILING_MALLOC_MISSING};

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

}  // namespace testsupport
