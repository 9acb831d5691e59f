// This file has a twin in the other program's folder, byte for byte the same, and the copies.
// tests check that they stay so. The buffers' own tests are in standard_streams_test.cpp beside
// it, which has a twin too, and the tables in each program's program_test.cpp run the built
// program.
#ifndef STANDARD_STREAMS_H
#define STANDARD_STREAMS_H

#include <array>
#include <cstddef>
#include <ios>
#include <streambuf>

// The bytes that a stream buffer holds at most: one block of a read or a write.
inline constexpr int kBlockBytes = 4096;

// An input file descriptor read a block at a time with the system's own read. Each failure is
// seen at the call that fails, so errno then holds its cause. After the end of input, a failed
// read or stop(), nothing more is read, so the error kept is that of the first failure.
class StandardInput final : public std::streambuf {
 public:
  // Reads `descriptor`; on Windows it is switched to binary mode, so that offsets count its bytes.
  explicit StandardInput(int descriptor);

  // Ends the input here: nothing more is read, and what was read ahead waits to be given back.
  void stop();
  // Moves the descriptor back over what was read but not used, where it can seek.
  void giveBackUnread();
  // errno of the failed read, or 0.
  [[nodiscard]] int error() const { return error_; }

 private:
  int_type underflow() override;

  int descriptor_;
  bool ended_ = false;  // whether the input has ended: at its end, on a failure or by stop
  int error_ = 0;
  std::array<char, kBlockBytes> block_{};
  char* readEnd_;  // the end of what the last read gave, which on Windows may lie past a Ctrl-Z
};

// An output file descriptor written with the system's own write when a flush asks, when the
// buffer is full, and on a terminal at each write that holds a line feed, as a user there
// expects. After a failed write nothing more is written, so the error kept is the first one's.
class StandardOutput final : public std::streambuf {
 public:
  // Writes `descriptor`, and stops `input` once a write fails, since the user can no longer see
  // what the program asks.
  StandardOutput(int descriptor, StandardInput& input);

  // errno of the first failed write, or 0.
  [[nodiscard]] int error() const { return error_; }

 private:
  int_type overflow(int_type character) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  // Puts `text` in the buffer, writing out each full buffer, and on a terminal a text that holds a
  // line feed; returns how much of it was put.
  std::streamsize putFlushingAsNeeded(const char* text, std::streamsize count);
  // Writes all that is buffered, and returns -1 once any write has failed.
  int sync() override;
  // Writes the rest of what is buffered after a write took only `written` of its `count` bytes, or
  // failed with -1, and keeps the cause of a write that fails. It runs only after a short or
  // failed write, so it is marked cold and kept off the road of every flush.
  [[gnu::cold]] void writeRest(std::ptrdiff_t count, std::ptrdiff_t written);

  int descriptor_;
  StandardInput& input_;
  bool byLine_;
  int error_ = 0;
  std::array<char, kBlockBytes> block_{};
};

// Puts a StandardInput under std::cin and a StandardOutput under std::cout for as long as it
// lives, with std::cin throwing what it catches, and at the end reports on standard error what
// failed.
class StandardStreams {
 public:
  // `program` starts each line of the report.
  explicit StandardStreams(const char* program);
  ~StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  void noteOutOfMemory() { outOfMemory_ = true; }

  // Flushes std::cout, gives back input read ahead but not used, writes a line for each failure
  // without allocating, and returns the exit status.
  int finish();

 private:
  const char* program_;
  bool outOfMemory_ = false;
  StandardInput input_;
  StandardOutput output_;
  std::streambuf* originalInput_;
  std::streambuf* originalOutput_;
  std::ios::iostate originalExceptions_;
};

#endif  // STANDARD_STREAMS_H
