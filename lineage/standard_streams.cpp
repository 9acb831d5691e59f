// This file has a twin in the other program's folder, byte for byte the same, and the tests
// copies.standard_streams.h and copies.standard_streams.cpp check that they stay so.
#include "standard_streams.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

StandardInput::StandardInput(int descriptor) : descriptor_(descriptor), readEnd_(block_.data()) {
#ifdef _WIN32
  // Text mode turns CR LF into LF, and then the give-back could not count the bytes of the file.
  // No standard or POSIX call turns it off: freopen(NULL, "rb", stdin) fails.
  _setmode(descriptor, _O_BINARY);
#endif
  setg(block_.data(), block_.data(), block_.data());
}

StandardInput::int_type StandardInput::underflow() {
  if (ended_) return traits_type::eof();
  const auto got = read(descriptor_, block_.data(), block_.size());
  if (got <= 0) {
    if (got < 0) error_ = errno;
    ended_ = true;
    return traits_type::eof();
  }
  readEnd_ = block_.data() + got;
  char* usable = readEnd_;
#ifdef _WIN32
  // The input ends at a Ctrl-Z byte, as text mode ended it, and the next reader starts there.
  if (void* ctrlZ = std::memchr(block_.data(), '\x1a', static_cast<std::size_t>(got))) {
    usable = static_cast<char*>(ctrlZ);
    ended_ = true;
  }
#endif
  setg(block_.data(), block_.data(), usable);
  return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

void StandardInput::stop() {
  ended_ = true;
  setg(eback(), gptr(), gptr());
}

void StandardInput::giveBackUnread() {
  if (readEnd_ > gptr()) lseek(descriptor_, gptr() - readEnd_, SEEK_CUR);
  setg(eback(), gptr(), gptr());
  readEnd_ = gptr();
}

StandardOutput::StandardOutput(int descriptor, StandardInput& input)
    : descriptor_(descriptor), input_(input), byLine_(isatty(descriptor) != 0) {
  setp(block_.data(), block_.data() + block_.size());
}

StandardOutput::int_type StandardOutput::overflow(int_type character) {
  if (sync() != 0) return traits_type::eof();
  if (traits_type::eq_int_type(character, traits_type::eof())) {
    return traits_type::not_eof(character);
  }
  return sputc(traits_type::to_char_type(character));
}

std::streamsize StandardOutput::xsputn(const char* text, std::streamsize count) {
  // Off a terminal, a string that fits needs only its copy, and nearly every string fits.
  if (!byLine_ && count <= epptr() - pptr()) {
    std::memcpy(pptr(), text, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
  }
  return putFlushingAsNeeded(text, count);
}

std::streamsize StandardOutput::putFlushingAsNeeded(const char* text, std::streamsize count) {
  // Copies what fits, and writes out a full buffer before it copies more.
  std::streamsize put = 0;
  for (;;) {
    const std::streamsize room = std::min<std::streamsize>(count - put, epptr() - pptr());
    std::memcpy(pptr(), text + put, static_cast<std::size_t>(room));
    pbump(static_cast<int>(room));
    put += room;
    if (put == count) break;
    if (sync() != 0) return put;
  }
  const bool endsALine =
      byLine_ && std::memchr(text, '\n', static_cast<std::size_t>(count)) != nullptr;
  return endsALine && sync() != 0 ? 0 : count;
}

int StandardOutput::sync() {
  // The buffer's start and end never move, so emptying it moves back only where the next byte
  // goes. Once a write has failed, what follows is dropped, so the cause kept is the first one's.
  if (error_ != 0) {
    setp(pbase(), epptr());
    return -1;
  }
  // Each read flushes first, through the tie, and often finds nothing to write.
  if (pptr() == pbase()) return 0;
  // One write takes all that is buffered; only a short one needs more, and the loop for that is
  // in writeRest. The count is worked out again after the write, from pointers that the write
  // leaves alone, so that no register has to keep it across the call.
  const auto written = write(descriptor_, pbase(), static_cast<std::size_t>(pptr() - pbase()));
  if (written != pptr() - pbase()) writeRest(pptr() - pbase(), written);
  setp(pbase(), epptr());
  return error_ == 0 ? 0 : -1;
}

void StandardOutput::writeRest(std::ptrdiff_t count, std::ptrdiff_t written) {
  const char* next = pbase();
  while (written > 0 && written < count) {
    next += written;
    count -= written;
    written = write(descriptor_, next, static_cast<std::size_t>(count));
  }
  if (written == count) return;
  // A device that takes nothing of a write is full, as other tools report it.
  error_ = written < 0 ? errno : ENOSPC;
  input_.stop();
}

StandardStreams::StandardStreams(const char* program)
    : program_(program),
      input_(STDIN_FILENO),
      output_(STDOUT_FILENO, input_),
      originalInput_(std::cin.rdbuf(&input_)),
      originalOutput_(std::cout.rdbuf(&output_)),
      originalExceptions_(std::cin.exceptions()) {
  // A stream that catches an exception while it reads, as std::bad_alloc from libc++'s copy of a
  // long number, only sets badbit, and the failed read would pass for the end of input. With
  // badbit among its exceptions, std::cin throws again what it caught. A failed read of the
  // buffer sets no badbit: the buffer keeps its cause for the report.
  std::cin.exceptions(std::ios::badbit);
}

StandardStreams::~StandardStreams() {
  std::cin.exceptions(originalExceptions_);
  std::cin.rdbuf(originalInput_);
  std::cout.rdbuf(originalOutput_);
}

int StandardStreams::finish() {
  std::cout.flush();
  input_.giveBackUnread();
  // stderr is unbuffered, so fprintf writes each line at once from a buffer on the stack.
  if (outOfMemory_) std::fprintf(stderr, "%s: out of memory\n", program_);
  if (input_.error() != 0) {
    std::fprintf(stderr, "%s: read error: %s\n", program_, std::strerror(input_.error()));
  }
  if (output_.error() != 0) {
    std::fprintf(stderr, "%s: write error: %s\n", program_, std::strerror(output_.error()));
  }
  return outOfMemory_ || input_.error() != 0 || output_.error() != 0 ? 1 : 0;
}
