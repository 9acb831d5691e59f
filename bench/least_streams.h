// The least stream buffers that keep lineage's behaviour where the benchmark runs it, on a file and
// into /dev/null, which the benchmark builds under lineage's own menu, in place of
// lineage/standard_streams.h, as the floor that it holds lineage to: one write for each flush or
// full buffer, a short or failed write reported in the exit status, and standard input read in
// blocks of 4 KiB.
#ifndef STANDARD_STREAMS_H
#define STANDARD_STREAMS_H

#include <unistd.h>

#include <cstring>
#include <iostream>
#include <streambuf>

// Standard input, read a block at a time.
class LeastInput final : public std::streambuf {
 private:
  int_type underflow() override {
    const ssize_t got = read(STDIN_FILENO, block_, sizeof block_);
    if (got <= 0) return traits_type::eof();
    setg(block_, block_, block_ + got);
    return traits_type::to_int_type(*gptr());
  }

  char block_[4096];
};

// Standard output, written with one write for each flush or full buffer.
class LeastOutput final : public std::streambuf {
 public:
  LeastOutput() { setp(block_, block_ + sizeof block_); }

  [[nodiscard]] bool failed() const { return failed_; }

 private:
  int_type overflow(int_type character) override {
    if (sync() != 0) return traits_type::eof();
    if (traits_type::eq_int_type(character, traits_type::eof())) return 0;
    return sputc(traits_type::to_char_type(character));
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    if (count > epptr() - pptr()) return std::streambuf::xsputn(text, count);
    std::memcpy(pptr(), text, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
  }

  int sync() override {
    if (pptr() == pbase()) return 0;
    const auto written = write(STDOUT_FILENO, pbase(), static_cast<std::size_t>(pptr() - pbase()));
    const bool whole = written == pptr() - pbase();
    setp(pbase(), epptr());
    if (whole) return 0;
    failed_ = true;
    return -1;
  }

  bool failed_ = false;
  char block_[4096];
};

// Puts the least buffers under std::cin and std::cout for as long as it lives.
class StandardStreams {
 public:
  explicit StandardStreams(const char* /*program*/)
      : originalInput_(std::cin.rdbuf(&input_)), originalOutput_(std::cout.rdbuf(&output_)) {}
  ~StandardStreams() {
    std::cin.rdbuf(originalInput_);
    std::cout.rdbuf(originalOutput_);
  }
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  void noteOutOfMemory() { outOfMemory_ = true; }

  // Flushes std::cout, and returns the exit status.
  int finish() {
    std::cout.flush();
    return outOfMemory_ || output_.failed() ? 1 : 0;
  }

 private:
  bool outOfMemory_ = false;
  LeastInput input_;
  LeastOutput output_;
  std::streambuf* originalInput_;
  std::streambuf* originalOutput_;
};

#endif  // STANDARD_STREAMS_H
