#ifndef TESTSUPPORT_OUTPUT_WATCH_CHECKS_H
#define TESTSUPPORT_OUTPUT_WATCH_CHECKS_H

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <streambuf>

namespace testsupport {

// A stream buffer whose every write fails with ENOSPC, as /dev/full makes them fail.
class FullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type /*character*/) override {
    errno = ENOSPC;
    return traits_type::eof();
  }
  std::streamsize xsputn(const char_type* /*text*/, std::streamsize /*count*/) override {
    errno = ENOSPC;
    return 0;
  }
  int sync() override {
    errno = ENOSPC;
    return -1;
  }
};

// Puts a buffer under std::cout for its lifetime, then gives the stream its own back, cleared.
class SwappedCoutBuffer {
 public:
  explicit SwappedCoutBuffer(std::streambuf& buffer) : saved_(std::cout.rdbuf(&buffer)) {}
  ~SwappedCoutBuffer() { std::cout.rdbuf(saved_); }
  SwappedCoutBuffer(const SwappedCoutBuffer&) = delete;
  SwappedCoutBuffer& operator=(const SwappedCoutBuffer&) = delete;

 private:
  std::streambuf* saved_;
};

// Checks a program's watch of standard output: whichever kind of write fails first, the watch
// reports that write's errno after later calls have overwritten errno, and it leaves std::cout
// with its own buffer and still failed.
template <class Watch>
void checkOutputWatchKeepsTheCause() {
  const std::function<void()> writes[] = {
      [] { std::cout << "a prompt"; },  // a string, which the stream buffer takes whole
      [] { std::cout.put('\n'); },      // one character, which overflows a buffer with no room
      [] { std::cout.flush(); },        // a flush, such as reading standard input makes
  };
  for (const auto& write : writes) {
    FullBuffer full;
    const SwappedCoutBuffer swapped(full);
    {
      Watch watch;
      write();
      errno = EISDIR;
      EXPECT_EQ(watch.flush(), std::optional<int>(ENOSPC));
    }
    EXPECT_EQ(std::cout.rdbuf(), &full);
    EXPECT_TRUE(std::cout.bad());
  }
}

// Checks that a program's watch of standard output passes every byte on and reports nothing when
// every write succeeds.
template <class Watch>
void checkOutputWatchPassesOutputOn() {
  std::stringbuf text;
  const SwappedCoutBuffer swapped(text);
  {
    Watch watch;
    std::cout << "a prompt: " << 1 << std::endl;
    EXPECT_EQ(watch.flush(), std::nullopt);
  }
  EXPECT_EQ(text.str(), "a prompt: 1\n");
  EXPECT_TRUE(std::cout.good());
}

}  // namespace testsupport

#endif  // TESTSUPPORT_OUTPUT_WATCH_CHECKS_H
