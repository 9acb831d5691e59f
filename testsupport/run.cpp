#include "run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools.h"

namespace testsupport {
namespace {

// One of a program's standard streams as the test sets it up: the descriptor that the program
// gets, the test's own end, and the path that names it.
struct Stream {
  Stream() = default;
  ~Stream() {
    if (temporary) unlink(path.c_str());
  }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  Descriptor given;  // none for a stream that the program finds closed
  Descriptor kept;
  std::string path;
  bool temporary = false;  // whether the path is a file of the test's, removed with the stream
};

// A pipe's name, as strace shows it.
std::string pipePath(const Descriptor& end) {
  struct stat status {};
  check(fstat(end.number(), &status) == 0, "fstat");
  return "pipe:[" + std::to_string(status.st_ino) + "]";
}

// Makes a new file of the test's that holds `text`.
void makeFile(Stream& stream, std::string_view text) {
  stream.path = testing::TempDir() + "run_XXXXXX";
  Descriptor file(mkstemp(stream.path.data()));
  stream.temporary = true;
  writeAll(file, text);
}

void prepareInput(const Row& row, Stream& stream) {
  switch (row.from) {
    case Input::kPipe:
    case Input::kOpenPipe:
    case Input::kNonBlocking: {
      auto [reading, writing] = makePipe();
      // The text goes in before the program starts, so it must fit in the pipe.
      const int capacity = fcntl(writing.number(), F_GETPIPE_SZ);
      if (row.input.size() > static_cast<std::size_t>(capacity)) {
        throw std::length_error("the input is longer than a pipe holds");
      }
      writeAll(writing, row.input);
      stream.path = pipePath(reading);
      if (row.from == Input::kNonBlocking) {
        check(fcntl(reading.number(), F_SETFL, O_NONBLOCK) == 0, "fcntl");
      }
      stream.given = std::move(reading);
      if (row.from != Input::kPipe) stream.kept = std::move(writing);
      break;
    }
    case Input::kFile:
      makeFile(stream, row.input);
      stream.given = Descriptor(open(stream.path.c_str(), O_RDONLY));
      break;
    case Input::kNullDevice:
      stream.given = Descriptor(open("/dev/null", O_RDONLY));
      break;
    case Input::kDirectory:
      stream.given = Descriptor(open("/", O_RDONLY | O_DIRECTORY));
      break;
    case Input::kClosed:
      break;
    case Input::kResetSocket: {
      std::array<int, 2> ends{};
      check(socketpair(AF_UNIX, SOCK_STREAM, 0, ends.data()) == 0, "socketpair");
      Descriptor tests(ends[0]);
      stream.given = Descriptor(ends[1]);
      writeAll(tests, row.input);
      // On Linux, closing a socket with data left unread makes its peer's read fail with
      // ECONNRESET once the text is out.
      writeAll(stream.given, "!");
      break;
    }
  }
}

void prepareOutput(Output output, Stream& stream) {
  switch (output) {
    case Output::kPipe:
    case Output::kBrokenPipe: {
      auto [reading, writing] = makePipe();
      stream.path = pipePath(writing);
      stream.given = std::move(writing);
      if (output == Output::kPipe) stream.kept = std::move(reading);
      break;
    }
    case Output::kFile:
      makeFile(stream, "");
      stream.given = Descriptor(open(stream.path.c_str(), O_WRONLY));
      break;
    case Output::kTerminal: {
      Terminal terminal = makeTerminal(LineDiscipline::kRaw);
      stream.kept = std::move(terminal.tests);
      stream.given = std::move(terminal.programs);
      stream.path = terminal.path;
      break;
    }
    case Output::kFullDevice:
      stream.path = "/dev/full";
      stream.given = Descriptor(open(stream.path.c_str(), O_WRONLY));
      break;
    case Output::kClosed:
      break;
  }
}

// The command that runs `command` with strace failing the row's reads of standard input and
// writes to standard output, or `command` itself where the row fails neither.
std::vector<std::string> withFailingCalls(const std::vector<std::string>& command, const Row& row,
                                          const Stream& input, const Stream& output) {
  if (row.failingReads.empty() && row.failingWrites.empty() && row.shortWrites.empty()) {
    return command;
  }
  if (kStrace.path.empty()) throw std::logic_error("failing reads and writes need strace");
  // Only the calls on standard input and output fail, so that the report still reaches standard
  // error.
  std::vector<std::string> traced{std::string(kStrace.path), "-qq", "-o", "/dev/null"};
  const auto inject = [&traced](const std::string& when, const std::string& how,
                                const std::string& call, const Stream& stream) {
    if (when.empty()) return;
    if (stream.path.empty()) throw std::logic_error("a failing call needs a stream with a path");
    traced.insert(traced.end(),
                  {"-P", stream.path, "-e", "inject=" + call + ":" + how + ":when=" + when});
  };
  inject(row.failingReads, "error=EIO", "read", input);
  inject(row.failingWrites, "error=EIO", "write", output);
  inject(row.shortWrites, "retval=" + std::to_string(row.claimedBytes), "write", output);
  traced.insert(traced.end(), command.begin(), command.end());
  return traced;
}

}  // namespace

Row onOutput(Row row, Output output) {
  row.to = output;
  return row;
}

std::string repeated(const std::string& text, int times) {
  std::string copies;
  for (int copy = 0; copy < times; ++copy) copies += text;
  return copies;
}

Outcome run(const std::vector<std::string>& command, const Row& row) {
  Stream input;
  prepareInput(row, input);
  Stream output;
  prepareOutput(row.to, output);
  auto [errorRead, errorWrite] = makePipe();
  std::vector<std::string> environment;
  if (!row.failingAllocations.empty()) {
    environment.push_back("FAILING_ALLOCATIONS=" + row.failingAllocations);
  }
  if (!row.failingMallocs.empty()) {
    environment.push_back("LD_PRELOAD=" + std::string(kFailingMalloc.path));
    environment.push_back("FAILING_MALLOCS=" + row.failingMallocs);
  }

  const Clock::time_point deadline = Clock::now() + row.longest;
  Process process(withFailingCalls(command, row, input, output),
                  {input.given.number(), output.given.number(), errorWrite.number()}, environment);
  // A file on standard input stays open here, sharing its offset with the program's.
  const Descriptor inputFile = row.from == Input::kFile ? std::move(input.given) : Descriptor();
  input.given.close();
  output.given.close();
  errorWrite.close();

  Received out{std::move(output.kept), ""};
  Received err{std::move(errorRead), ""};
  const auto runaway = [&] { return out.text.size() + err.text.size() > kOutputLimit; };
  receive(out, err, deadline, runaway);
  int status = 0;
  if (runaway()) {
    ADD_FAILURE() << "the program wrote more than " << kOutputLimit << " bytes and was killed";
    status = process.kill();
  } else {
    status = process.wait(deadline);
  }
  Outcome outcome{std::move(out.text), std::move(err.text), status, ""};
  if (inputFile.number() >= 0) {
    std::array<char, 4096> block{};
    for (ssize_t got = 0; (got = read(inputFile.number(), block.data(), block.size())) > 0;) {
      outcome.rest.append(block.data(), static_cast<std::size_t>(got));
    }
  }
  if (row.to == Output::kFile) {
    std::ifstream file(output.path, std::ios::binary);
    outcome.out.assign(std::istreambuf_iterator<char>(file), {});
  }
  return outcome;
}

const char* nameOf(Output output) {
  switch (output) {
    case Output::kPipe:
      return "Pipe";
    case Output::kFile:
      return "File";
    case Output::kTerminal:
      return "Terminal";
    case Output::kFullDevice:
      return "FullDevice";
    case Output::kClosed:
      return "Closed";
    case Output::kBrokenPipe:
      return "BrokenPipe";
  }
  return "?";
}

bool readable(Output output) {
  return output == Output::kPipe || output == Output::kFile || output == Output::kTerminal;
}

void expectRun(const std::vector<std::string>& command, const Row& row) {
  const Outcome outcome = run(command, row);
  if (readable(row.to)) {
    EXPECT_TRUE(row.out.has_value()) << "the row does not say what the program writes";
    EXPECT_EQ(outcome.out, row.out.value_or("")) << "standard output";
  } else {
    EXPECT_FALSE(row.out.has_value()) << "the row gives an output that the test cannot read";
  }
  EXPECT_EQ(outcome.err, row.err) << "standard error";
  EXPECT_EQ(outcome.status, row.status) << "exit status";
  if (row.rest.has_value()) {
    EXPECT_EQ(row.from, Input::kFile) << "only a file is left for a next reader";
    EXPECT_EQ(outcome.rest, *row.rest) << "what the program left for the next reader";
  }
}

}  // namespace testsupport
