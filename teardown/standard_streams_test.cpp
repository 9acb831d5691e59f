// Checks a program's stream buffers on real pipes, files, devices and terminals, so that each read
// and write fails as the system makes it fail. The buffers run in the test itself on descriptors
// of their own; only the tests of StandardStreams, which stands under std::cin and std::cout and
// writes its report on standard error, run in a child process. This file has a twin in the other
// program's folder, byte for byte the same, and each program's test binary builds its own against
// its own copy of the buffers.

#include "standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ios>
#include <iostream>
#include <istream>
#include <locale>
#include <new>
#include <ostream>
#include <string>

#include "process.h"

namespace {

using testsupport::Descriptor;

// Opens `path` with `flags` as a descriptor of the test's.
Descriptor openPath(const char* path, int flags) { return Descriptor(open(path, flags, 0600)); }

// A new file of the test's, already removed from its folder, that holds `text`, opened for reading
// and writing at its start.
Descriptor fileHolding(const std::string& text) {
  std::string path = testing::TempDir() + "streams_XXXXXX";
  Descriptor file(mkstemp(path.data()));
  unlink(path.c_str());
  testsupport::writeAll(file, text);
  testsupport::check(lseek(file.number(), 0, SEEK_SET) == 0, "lseek");
  return file;
}

// The reading end of a new pipe that holds `text` and has no writer left.
Descriptor pipeHolding(const std::string& text) {
  auto [reading, writing] = testsupport::makePipe();
  testsupport::writeAll(writing, text);
  return std::move(reading);
}

// What `file` holds from its start, whatever its offset.
std::string contents(const Descriptor& file) {
  std::string text(1 << 16, '\0');
  const auto got = pread(file.number(), text.data(), text.size(), 0);
  text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return text;
}

// The offset of `descriptor`, which the next reader of the same open file starts from.
off_t offsetOf(const Descriptor& descriptor) { return lseek(descriptor.number(), 0, SEEK_CUR); }

// Lets a file grow by only `bytes` while it lives, as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Past the limit a write fails with EFBIG, instead of ending the process with SIGXFSZ.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    const rlimit small{bytes, previous_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

// The buffers on an output and an input, an empty one where none is given, and the streams over
// them, tied as std::cin is to std::cout.
struct TiedStreams {
  explicit TiedStreams(const Descriptor& output, const Descriptor* input = nullptr)
      : inputBuffer(input != nullptr ? input->number() : emptyInput.number()),
        outputBuffer(output.number(), inputBuffer) {
    in.tie(&out);
  }

  Descriptor emptyInput = pipeHolding("");
  StandardInput inputBuffer;
  StandardOutput outputBuffer;
  std::istream in{&inputBuffer};
  std::ostream out{&outputBuffer};
};

TEST(StandardOutput, FailsAFlushThatTheDeviceRefuses) {
  const Descriptor full = openPath("/dev/full", O_WRONLY);
  TiedStreams streams(full);
  streams.out << "text" << std::flush;
  EXPECT_TRUE(streams.out.bad());
  EXPECT_EQ(streams.outputBuffer.error(), ENOSPC);
  // With nothing buffered, a flush still says that the output has failed.
  streams.out.clear();
  streams.out.flush();
  EXPECT_TRUE(streams.out.bad());
}

// The block's last byte still goes into the buffer; the next one needs a write, which fails, and
// the stream learns so at once, with no flush, whether that byte comes alone or within a string.
TEST(StandardOutput, FailsWhenTheFullBufferCannotBeWritten) {
  const Descriptor full = openPath("/dev/full", O_WRONLY);
  TiedStreams streams(full);
  for (int character = 0; character < kBlockBytes; ++character) streams.out.put('x');
  EXPECT_TRUE(streams.out.good());
  EXPECT_EQ(streams.outputBuffer.error(), 0);
  streams.out.put('x');
  EXPECT_TRUE(streams.out.bad());
  EXPECT_EQ(streams.outputBuffer.error(), ENOSPC);

  const Descriptor laterFull = openPath("/dev/full", O_WRONLY);
  TiedStreams text(laterFull);
  text.out << std::string(kBlockBytes + 1, 'x');
  EXPECT_TRUE(text.out.bad());
  EXPECT_EQ(text.outputBuffer.error(), ENOSPC);
}

// Output of more than a block, a character and a string at a time with no flush between,
// arrives whole and in order, each block as it fills. The text counts up, so that a byte copied
// from anywhere but its own place shows.
TEST(StandardOutput, WritesMoreThanABlockWhole) {
  std::string text;
  for (int number = 0; text.size() < 5000; ++number) text += std::to_string(number) + ' ';
  text.resize(5000);
  const Descriptor file = fileHolding("");
  TiedStreams streams(file);
  for (const char character : text) streams.out.put(character);
  EXPECT_EQ(contents(file), text.substr(0, kBlockBytes));
  streams.out << text << std::flush;
  EXPECT_TRUE(streams.out.good());
  EXPECT_EQ(contents(file), text + text);
}

// On a terminal a write that holds a line feed, wherever it is, is written at once, without a
// flush, and a hung-up terminal fails it.
TEST(StandardOutput, WritesEachLineAtOnceOnATerminal) {
  testsupport::Terminal terminal = testsupport::makeTerminal(testsupport::LineDiscipline::kRaw);
  TiedStreams streams(terminal.programs);
  streams.out << "no line feed yet";
  streams.out << " and now one\nand more";
  // A line left in the buffer fails the test here, instead of leaving the read below to wait.
  pollfd shows{terminal.tests.number(), POLLIN, 0};
  ASSERT_EQ(poll(&shows, 1, static_cast<int>(testsupport::kLongestWait.count())), 1)
      << "nothing was written";
  std::string shown(100, '\0');
  const auto got = read(terminal.tests.number(), shown.data(), shown.size());
  shown.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  EXPECT_EQ(shown, "no line feed yet and now one\nand more");

  terminal.tests.close();
  streams.out << "line\n";
  EXPECT_TRUE(streams.out.bad());
  EXPECT_EQ(streams.outputBuffer.error(), EIO);
}

// A file that may grow by 4 bytes takes part of the text, and then refuses the rest: the part is
// kept, the refusal reported. Once a write has failed, nothing more is written, even where it
// could be, and the first cause stays.
TEST(StandardOutput, KeepsAShortWriteThenStopsAtTheFailure) {
  const Descriptor file = fileHolding("");
  TiedStreams streams(file);
  {
    const FileSizeLimit limit(4);
    streams.out << "text and more" << std::flush;
  }
  EXPECT_TRUE(streams.out.bad());
  EXPECT_EQ(streams.outputBuffer.error(), EFBIG);
  streams.out.clear();
  streams.out << "later" << std::flush;
  EXPECT_TRUE(streams.out.bad());
  EXPECT_EQ(contents(file), "text");
  EXPECT_EQ(streams.outputBuffer.error(), EFBIG);
}

// Once a write has failed, the user cannot see what is asked, so nothing more is read, not even
// what was read ahead, and it waits to be given back.
TEST(StandardOutput, EndsTheInputWhenAWriteFails) {
  const Descriptor full = openPath("/dev/full", O_WRONLY);
  const Descriptor input = fileHolding("1 2\nrest\n");
  TiedStreams streams(full, &input);
  int choice = -1;
  streams.out << "first: ";
  EXPECT_FALSE(streams.in >> choice);
  EXPECT_EQ(choice, -1);
  EXPECT_EQ(offsetOf(input), 0);

  const Descriptor laterFull = openPath("/dev/full", O_WRONLY);
  const Descriptor laterInput = fileHolding("1 2\nrest\n");
  TiedStreams later(laterFull, &laterInput);
  later.in.tie(nullptr);
  EXPECT_TRUE(later.in >> choice);
  EXPECT_EQ(choice, 1);
  later.out << "second: " << std::flush;
  later.in.clear();
  EXPECT_FALSE(later.in >> choice);
  EXPECT_EQ(choice, 1);
  later.inputBuffer.giveBackUnread();
  EXPECT_EQ(offsetOf(laterInput), 1);
}

// Standard input is read a block at a time: the first read of a longer input gives one block.
TEST(StandardInput, ReadsABlockAtATime) {
  const Descriptor input = fileHolding(std::string(5000, '7'));
  StandardInput buffer(input.number());
  EXPECT_EQ(buffer.sgetc(), '7');
  EXPECT_EQ(buffer.in_avail(), kBlockBytes);
  EXPECT_EQ(offsetOf(input), kBlockBytes);
}

// A number that starts in one block and ends in the next reads as one number.
TEST(StandardInput, ReadsANumberAcrossTwoBlocks) {
  const Descriptor input = fileHolding(std::string(kBlockBytes - 1, ' ') + "-12 7");
  StandardInput buffer(input.number());
  std::istream in(&buffer);
  int number = 0;
  EXPECT_TRUE(in >> number);
  EXPECT_EQ(number, -12);
  EXPECT_TRUE(in >> number);
  EXPECT_EQ(number, 7);
}

// What was read ahead but not used goes back to the file, however long the file is and however
// the input ended, so that the next reader starts just after what was used.
struct GiveBack {
  const char* name;
  std::string text;
  bool stopped;  // whether the input was stopped, as a failed write stops it, before the end
  off_t offset;  // where the next reader starts

  friend void PrintTo(const GiveBack& row, std::ostream* os) { *os << row.name; }
};

class GivesBack : public testing::TestWithParam<GiveBack> {};

TEST_P(GivesBack, WhatWasReadAheadButNotUsed) {
  const Descriptor input = fileHolding(GetParam().text);
  StandardInput buffer(input.number());
  std::istream in(&buffer);
  int number = 0;
  EXPECT_TRUE(in >> number);
  EXPECT_EQ(number, 1);
  if (GetParam().stopped) buffer.stop();
  buffer.giveBackUnread();
  EXPECT_EQ(offsetOf(input), GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, GivesBack,
    testing::Values(GiveBack{"ShortFile", "1\nrest\n", false, 1},
                    GiveBack{"OneByteLeft", "1\n", false, 1},
                    GiveBack{"NothingLeft", "1", false, 1},
                    GiveBack{"LongerThanABlock", "1\n" + std::string(6000, 'z'), false, 1},
                    GiveBack{"AfterAStop", "1\n" + std::string(6000, 'z'), true, 1},
                    GiveBack{"InTheSecondBlock", std::string(5000, ' ') + "1\nrest", false, 5001}),
    testing::PrintToStringParamName());

// The end of input and a failed read stay, so that no program waits for another Ctrl-D once its
// input has ended, and the cause kept is the first one's: once either has come, nothing more is
// read, even where it could be.
TEST(StandardInput, StaysEndedAtTheEndOfInputAndAfterAFailedRead) {
  Descriptor ended = pipeHolding("");
  StandardInput endedBuffer(ended.number());
  EXPECT_EQ(endedBuffer.sgetc(), std::char_traits<char>::eof());
  const Descriptor more = pipeHolding("1\n");
  ASSERT_GE(dup2(more.number(), ended.number()), 0);
  EXPECT_EQ(endedBuffer.sgetc(), std::char_traits<char>::eof());
  EXPECT_EQ(endedBuffer.error(), 0);

  Descriptor directory = openPath("/", O_RDONLY | O_DIRECTORY);
  StandardInput failedBuffer(directory.number());
  EXPECT_EQ(failedBuffer.sgetc(), std::char_traits<char>::eof());
  EXPECT_EQ(failedBuffer.error(), EISDIR);
  ASSERT_GE(dup2(more.number(), directory.number()), 0);
  EXPECT_EQ(failedBuffer.sgetc(), std::char_traits<char>::eof());
  EXPECT_EQ(failedBuffer.error(), EISDIR);
}

// Makes `path`, opened with `flags`, the process's descriptor `number`.
void openAs(int number, const char* path, int flags) {
  const int opened = open(path, flags, 0600);
  if (opened < 0 || dup2(opened, number) < 0) std::abort();
  close(opened);
}

// Stands under std::cin and std::cout, with standard input from `input` and standard output to
// `output`, reads a number and then writes, so that a read can fail before a write does, and
// exits with the report's status, or with 99 where std::cin and std::cout did not read and write
// through the buffers, or were not given back at the end.
[[noreturn]] void runStreams(const char* input, const char* output, bool outOfMemory) {
  openAs(STDIN_FILENO, input, O_RDONLY);
  openAs(STDOUT_FILENO, output, O_WRONLY);
  std::streambuf* const originalIn = std::cin.rdbuf();
  std::streambuf* const originalOut = std::cout.rdbuf();
  int status = 0;
  {
    StandardStreams streams("program");
    const bool installed = std::cin.rdbuf() != originalIn && std::cout.rdbuf() != originalOut;
    int choice = -1;
    std::cin >> choice;
    std::cout << "chose " << choice << '\n';
    if (outOfMemory) streams.noteOutOfMemory();
    status = streams.finish();
    if (!installed) _exit(99);
  }
  _exit(std::cin.rdbuf() == originalIn && std::cout.rdbuf() == originalOut ? status : 99);
}

// The report: one line for each kind of failure, in a fixed order, each with the cause of its
// first call, and status 1; or nothing, and status 0.
TEST(StandardStreams, ReportEachFailureOnStandardErrorAndGiveTheStatus) {
  EXPECT_EXIT(runStreams("/dev/null", "/dev/null", false), testing::ExitedWithCode(0), "^$");
  EXPECT_EXIT(runStreams("/", "/dev/null", false), testing::ExitedWithCode(1),
              "^program: read error: Is a directory\n$");
  EXPECT_EXIT(runStreams("/dev/null", "/dev/full", false), testing::ExitedWithCode(1),
              "^program: write error: No space left on device\n$");
  EXPECT_EXIT(runStreams("/", "/dev/full", true), testing::ExitedWithCode(1),
              "^program: out of memory\n"
              "program: read error: Is a directory\n"
              "program: write error: No space left on device\n$");
}

// A number's extraction that runs out of memory, as libc++'s does once a number's characters
// outgrow the string that it copies them into.
class NumbersWithoutMemory : public std::num_get<char> {
 protected:
  using std::num_get<char>::do_get;
  iter_type do_get(iter_type /*next*/, iter_type /*end*/, std::ios_base& /*stream*/,
                   std::ios_base::iostate& /*state*/, long& /*number*/) const override {
    throw std::bad_alloc();
  }
};

// A read that runs out of memory is reported as that, not taken for the end of input, and std::cin
// gets its own exceptions back at the end. The streams catch what the extraction throws, and
// throw it again only for badbit among their exceptions.
TEST(StandardStreams, ReportAReadThatRunsOutOfMemory) {
  EXPECT_EXIT(
      {
        const Descriptor input = fileHolding("1\n");
        if (dup2(input.number(), STDIN_FILENO) < 0) std::abort();
        openAs(STDOUT_FILENO, "/dev/null", O_WRONLY);
        const std::ios::iostate originalExceptions = std::cin.exceptions();
        int status = 0;
        {
          StandardStreams streams("program");
          std::cin.imbue(std::locale(std::cin.getloc(), new NumbersWithoutMemory));
          int choice = -1;
          try {
            std::cin >> choice;
          } catch (const std::bad_alloc&) {
            streams.noteOutOfMemory();
          }
          status = streams.finish();
        }
        _exit(std::cin.exceptions() == originalExceptions ? status : 99);
      },
      testing::ExitedWithCode(1), "^program: out of memory\n$");
}

// Output still buffered at the end is written by finish, and input read ahead is given back.
TEST(StandardStreams, FinishFlushesTheOutputAndGivesBackTheInput) {
  EXPECT_EXIT(
      {
        const Descriptor input = fileHolding("1\nrest\n");
        const Descriptor output = fileHolding("");
        openAs(STDIN_FILENO, ("/proc/self/fd/" + std::to_string(input.number())).c_str(), O_RDONLY);
        if (dup2(output.number(), STDOUT_FILENO) < 0) std::abort();
        StandardStreams streams("program");
        int choice = -1;
        std::cin >> choice;
        std::cout << "chose " << choice;
        const bool waited = contents(output).empty();
        const int status = streams.finish();
        _exit(waited && contents(output) == "chose 1" && lseek(STDIN_FILENO, 0, SEEK_CUR) == 1
                  ? status
                  : 99);
      },
      testing::ExitedWithCode(0), "^$");
}

}  // namespace
