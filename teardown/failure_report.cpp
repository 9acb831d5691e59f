#include "failure_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// Keeps errno as the cause if the stream's error indicator is set, and returns whether it is. The
// program has one thread, so the check takes no lock, which keeps it to a few instructions.
bool failed(std::FILE* stream, std::optional<int>& cause) {
  if (ferror_unlocked(stream) == 0) return false;
  cause = errno;
  return true;
}

}  // namespace

FailureReport::FailureReport(const char* program)
    : program_(program), original_(*std::cout.rdbuf()) {
  std::cout.rdbuf(this);
}

FailureReport::~FailureReport() { std::cout.rdbuf(&original_); }

void FailureReport::checkRead() { failed(stdin, readError_); }

int FailureReport::finish() {
  std::cout.flush();
  // stderr is unbuffered, so fprintf writes each line at once from a buffer on the stack.
  const auto tell = [this](const char* failure, int cause) {
    std::fprintf(stderr, "%s: %s error: %s\n", program_, failure, std::strerror(cause));
  };
  if (outOfMemory_) std::fprintf(stderr, "%s: out of memory\n", program_);
  if (readError_) tell("read", *readError_);
  if (writeError_) tell("write", *writeError_);
  return outOfMemory_ || readError_ || writeError_ ? 1 : 0;
}

// Each write goes on to std::cout's own buffer, and fails if it has failed standard output.
FailureReport::int_type FailureReport::overflow(int_type character) {
  if (!traits_type::eq_int_type(character, traits_type::eof())) {
    original_.sputc(traits_type::to_char_type(character));
  }
  return failed(stdout, writeError_) ? traits_type::eof() : traits_type::not_eof(character);
}

std::streamsize FailureReport::xsputn(const char* text, std::streamsize count) {
  original_.sputn(text, count);
  return failed(stdout, writeError_) ? 0 : count;
}

int FailureReport::sync() {
  original_.pubsync();
  return failed(stdout, writeError_) ? -1 : 0;
}
