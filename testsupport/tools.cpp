#include "tools.h"

#include <stdio.h>  // popen and pclose, which <cstdio> need not declare

#include <array>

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

}  // namespace testsupport
