#include "failure_report.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

// Writes all of [next, end) to standard output, and returns 0, or errno of the write that failed.
int writeAll(const char* next, const char* end) {
  while (next < end) {
    const auto written = write(STDOUT_FILENO, next, static_cast<std::size_t>(end - next));
    if (written < 0) return errno;
    next += written;
  }
  return 0;
}

}  // namespace

FailureReport::FailureReport(const char* program)
    : program_(program),
      originalInput_(std::cin.rdbuf(&input_)),
      originalOutput_(std::cout.rdbuf(&output_)) {}

FailureReport::~FailureReport() {
  std::cin.rdbuf(originalInput_);
  std::cout.rdbuf(originalOutput_);
}

int FailureReport::finish() {
  std::cout.flush();
  input_.giveBackUnread();
  // stderr is unbuffered, so fprintf writes each line at once from a buffer on the stack.
  if (outOfMemory_) std::fprintf(stderr, "%s: out of memory\n", program_);
  if (readError_ != 0) {
    std::fprintf(stderr, "%s: read error: %s\n", program_, std::strerror(readError_));
  }
  if (writeError_ != 0) {
    std::fprintf(stderr, "%s: write error: %s\n", program_, std::strerror(writeError_));
  }
  return outOfMemory_ || readError_ != 0 || writeError_ != 0 ? 1 : 0;
}

FailureReport::Input::Input(FailureReport& report) : report_(report), readEnd_(block_.data()) {
  setg(block_.data(), block_.data(), block_.data());
}

FailureReport::Input::int_type FailureReport::Input::underflow() {
  if (ended_) return traits_type::eof();
  const auto got = read(STDIN_FILENO, block_.data(), block_.size());
  if (got <= 0) {
    if (got < 0) report_.readError_ = errno;
    ended_ = true;
    return traits_type::eof();
  }
  readEnd_ = block_.data() + got;
  setg(block_.data(), block_.data(), readEnd_);
  return traits_type::to_int_type(*gptr());
}

void FailureReport::Input::stop() {
  ended_ = true;
  setg(eback(), gptr(), gptr());
}

void FailureReport::Input::giveBackUnread() {
  if (readEnd_ > gptr()) lseek(STDIN_FILENO, gptr() - readEnd_, SEEK_CUR);
  setg(eback(), gptr(), gptr());
  readEnd_ = gptr();
}

FailureReport::Output::Output(FailureReport& report)
    : report_(report), byLine_(isatty(STDOUT_FILENO) != 0) {
  setp(block_.data(), block_.data() + block_.size());
}

FailureReport::Output::int_type FailureReport::Output::overflow(int_type character) {
  if (!writeOut()) return traits_type::eof();
  if (traits_type::eq_int_type(character, traits_type::eof())) {
    return traits_type::not_eof(character);
  }
  return sputc(traits_type::to_char_type(character));
}

std::streamsize FailureReport::Output::xsputn(const char* text, std::streamsize count) {
  const std::streamsize put = std::streambuf::xsputn(text, count);
  const bool endsALine =
      byLine_ && std::memchr(text, '\n', static_cast<std::size_t>(put)) != nullptr;
  return endsALine && !writeOut() ? 0 : put;
}

int FailureReport::Output::sync() { return writeOut() ? 0 : -1; }

bool FailureReport::Output::writeOut() {
  // Once a write has failed, what follows is dropped, so the cause kept is the first one's, and
  // the input ends, since the user can no longer see what the program asks.
  if (report_.writeError_ == 0 && pptr() > pbase()) {
    report_.writeError_ = writeAll(pbase(), pptr());
    if (report_.writeError_ != 0) report_.input_.stop();
  }
  setp(block_.data(), block_.data() + block_.size());
  return report_.writeError_ == 0;
}
