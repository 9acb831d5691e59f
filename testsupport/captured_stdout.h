#ifndef TESTSUPPORT_CAPTURED_STDOUT_H
#define TESTSUPPORT_CAPTURED_STDOUT_H

#include <iostream>
#include <sstream>
#include <string>

namespace testsupport {

// Redirects std::cout into memory for its lifetime, counting the flushes it receives.
class CapturedStdout {
 public:
  CapturedStdout() : saved_(std::cout.rdbuf(&buffer_)) {}
  ~CapturedStdout() { std::cout.rdbuf(saved_); }
  CapturedStdout(const CapturedStdout&) = delete;
  CapturedStdout& operator=(const CapturedStdout&) = delete;

  // Everything written to std::cout so far.
  std::string text() const { return buffer_.str(); }

  // How many times std::cout was flushed.
  int flushes() const { return buffer_.syncs; }

 private:
  // A string buffer that counts the flushes reaching it.
  struct CountingBuffer : std::stringbuf {
    int syncs = 0;
    int sync() override {
      ++syncs;
      return 0;
    }
  };

  CountingBuffer buffer_;
  std::streambuf* saved_;
};

}  // namespace testsupport

#endif  // TESTSUPPORT_CAPTURED_STDOUT_H
