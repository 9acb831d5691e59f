#ifndef TESTSUPPORT_DIALOGUE_H
#define TESTSUPPORT_DIALOGUE_H

#include <string>
#include <string_view>

#include "process.h"

namespace testsupport {

// Where a dialogue takes place.
enum class Console {
  kTerminal,  // a pseudo-terminal that echoes and edits lines, as a user's does
  kPipes,     // a pipe for standard input and one for standard output, as a script has them
};

// A program that the test talks with as it runs, answering what it shows, with its standard error
// on a pipe of its own.
class Dialogue {
 public:
  Dialogue(const std::string& program, Console console);

  // Waits until `text`, which holds no line feed, has shown on standard output; returns all that
  // showed up to and including it. If it does not show in time, fails the test and returns what
  // did.
  std::string waitFor(std::string_view text);

  // Types `keys` into standard input.
  void type(std::string_view keys);

  // Waits for the program to end; returns the rest of what it showed, and all of its standard
  // error and its status.
  Outcome finish();

 private:
  // Removes the first `bytes` bytes of what has shown and returns them, with each of a terminal's
  // line ends made a line feed.
  std::string take(std::size_t bytes);

  // Whether the program has written more than kOutputLimit, as a runaway does.
  bool runaway() const;

  // Fails the test, drops what the runaway wrote, kills it and returns its status.
  int stopRunaway();

  Console console_;
  Descriptor input_;
  Received out_;
  Received err_;
  Process process_;
};

}  // namespace testsupport

#endif  // TESTSUPPORT_DIALOGUE_H
