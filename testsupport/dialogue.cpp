/*
 * Runs a program on a pseudo-terminal or on pipes, so that a test can take turns reading and
 * typing. Output gathers unaltered in out_ and err_; waitFor cuts the front of out_ off through
 * the awaited text, and finish returns the rest, so each call sees only what earlier ones left.
 * Both check the size while they receive, and a runaway is killed. Call finish last: it moves the
 * error text out and collects the status.
 */
#include "dialogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace testsupport {
namespace {

// Ignores SIGPIPE in the test process, so that typing to a program that has ended cannot kill the
// test; Process gives each program the default action back.
class IgnoringSigpipe : public testing::Environment {
 public:
  // With the signal ignored, a write to a closed pipe returns an error instead, and type then
  // stops quietly.
  void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
};

[[maybe_unused]] testing::Environment* const kIgnoringSigpipe =
    testing::AddGlobalTestEnvironment(new IgnoringSigpipe);

}  // namespace

Dialogue::Dialogue(const std::string& program, Console console) : console_(console) {
  auto [errorRead, errorWrite] = makePipe();
  err_.from = std::move(errorRead);
  if (console == Console::kTerminal) {
    Terminal terminal = makeTerminal(LineDiscipline::kEditing);
    input_ = std::move(terminal.tests);
    // One end of the terminal both takes the keys and yields the output, so out_ gets a duplicate
    // descriptor of its own.
    out_.from = Descriptor(dup(input_.number()));
    const int given = terminal.programs.number();
    process_ = Process({program}, {given, given, errorWrite.number()});
  } else {
    auto [inputRead, inputWrite] = makePipe();
    auto [outputRead, outputWrite] = makePipe();
    input_ = std::move(inputWrite);
    out_.from = std::move(outputRead);
    process_ = Process({program}, {inputRead.number(), outputWrite.number(), errorWrite.number()});
  }
}

std::string Dialogue::waitFor(std::string_view text) {
  receive(out_, err_, Clock::now() + kLongestWait,
          [&] { return runaway() || out_.text.find(text) != std::string::npos; });
  if (runaway()) {
    stopRunaway();
    return "";
  }
  const std::size_t found = out_.text.find(text);
  if (found == std::string::npos) {
    if (out_.from.number() < 0) {
      ADD_FAILURE() << "the program closed its output before \"" << text << "\" showed";
    } else {
      ADD_FAILURE() << "\"" << text << "\" did not show within " << kLongestWait.count() << " ms";
    }
    return take(out_.text.size());
  }
  // With "Hi\nName: x" received and "Name: " awaited, found is 3 and 9 bytes are taken; the "x"
  // stays for the next call.
  return take(found + text.size());
}

void Dialogue::type(std::string_view keys) {
  // A program that has ended takes nothing more; finish shows how it ended.
  while (!keys.empty()) {
    const ssize_t written = ::write(input_.number(), keys.data(), keys.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(written));
  }
}

Outcome Dialogue::finish() {
  // One deadline covers both the reading and the wait for the exit.
  const Clock::time_point deadline = Clock::now() + kLongestWait;
  receive(out_, err_, deadline, [this] { return runaway(); });
  if (runaway()) return {"", "", stopRunaway(), ""};
  const int status = process_.wait(deadline);
  return {take(out_.text.size()), std::move(err_.text), status, ""};
}

bool Dialogue::runaway() const { return out_.text.size() + err_.text.size() > kOutputLimit; }

int Dialogue::stopRunaway() {
  ADD_FAILURE() << "the program wrote more than " << kOutputLimit << " bytes and was killed";
  out_.text.clear();
  err_.text.clear();
  return process_.kill();
}

// The carriage return goes only if its line feed is among the bytes taken: "a\r\n" gives "a\n",
// but a lone "\r" stays.
std::string Dialogue::take(std::size_t bytes) {
  std::string shown;
  for (std::size_t at = 0; at < bytes; ++at) {
    const bool terminalLineEnd = console_ == Console::kTerminal && out_.text[at] == '\r' &&
                                 at + 1 < bytes && out_.text[at + 1] == '\n';
    if (!terminalLineEnd) shown += out_.text[at];
  }
  out_.text.erase(0, bytes);
  return shown;
}

}  // namespace testsupport
