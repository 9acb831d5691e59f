#include "failure_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// The name that starts each line on standard error.
constexpr const char* kProgram = "lineage";

// Writes one line on standard error in a single write, with the system's text for a cause other
// than 0.
void tell(const char* what, int cause) {
  std::string line = std::string(kProgram) + ": " + what;
  if (cause != 0) line.append(": ").append(std::strerror(cause));
  std::cerr << line + '\n';
}

}  // namespace

void Failures::noteReadError() {
  // With stdio in sync, the C stream under std::cin tells an error from the end of input.
  if (!readError && std::ferror(stdin)) readError = errno;
}

int report(const Failures& failures) {
  if (failures.outOfMemory) tell("out of memory", 0);
  if (failures.readError) tell("read error", *failures.readError);
  if (failures.writeError) tell("write error", *failures.writeError);
  const bool failed = failures.outOfMemory || failures.readError || failures.writeError;
  return failed ? 1 : 0;
}

OutputWatch::OutputWatch() : original_(*std::cout.rdbuf()), buffer_(original_) {
  std::cout.rdbuf(&buffer_);
}

OutputWatch::~OutputWatch() {
  // Swapping the buffer clears the stream's state, which must stay failed if it was.
  const std::ios_base::iostate state = std::cout.rdstate();
  std::cout.rdbuf(&original_);
  std::cout.setstate(state);
}

std::optional<int> OutputWatch::flush() {
  if (std::cout.flush()) return std::nullopt;
  return buffer_.failure().value_or(0);
}

OutputWatch::RecordingBuffer::int_type OutputWatch::RecordingBuffer::overflow(int_type character) {
  if (traits_type::eq_int_type(character, traits_type::eof()))
    return traits_type::not_eof(character);
  const int_type put = target_.sputc(traits_type::to_char_type(character));
  if (traits_type::eq_int_type(put, traits_type::eof())) recordFailure();
  return put;
}

std::streamsize OutputWatch::RecordingBuffer::xsputn(const char_type* text, std::streamsize count) {
  const std::streamsize put = target_.sputn(text, count);
  if (put != count) recordFailure();
  return put;
}

int OutputWatch::RecordingBuffer::sync() {
  const int synced = target_.pubsync();
  if (synced != 0) recordFailure();
  return synced;
}

// The stream makes no further writes once one has failed, so this is called for the first only.
void OutputWatch::RecordingBuffer::recordFailure() { failure_ = errno; }
