/*
 * Parses which calls fail and aborts on a choice that cannot be read. Each reader returns where it
 * stopped, so a caller can read qualifiers after the number or reject leftovers.
 */
#include "failing_calls.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

const char* readNumber(const char* text, unsigned long& number) {
  if (*text < '0' || *text > '9') return nullptr;
  number = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    number = number * 10 + static_cast<unsigned long>(*text - '0');
  }
  return text;
}

const char* readFailingCalls(const char* text, FailingCalls& calls) {
  const char* rest = readNumber(text, calls.first);
  // Zero is refused because FailingCalls takes it to mean that nothing fails.
  if (rest == nullptr || calls.first == 0) return nullptr;
  // From "12+ after read" this leaves first at 12 and everyLater true, and returns " after read".
  calls.everyLater = *rest == '+';
  return calls.everyLater ? rest + 1 : rest;
}

void refuseChoice(const char* variable) {
  constexpr const char kWhy[] = " holds no choice of the calls that fail\n";
  // write allocates nothing; a line that does not get through still ends in the abort.
  [[maybe_unused]] const ssize_t name = write(STDERR_FILENO, variable, std::strlen(variable));
  [[maybe_unused]] const ssize_t why = write(STDERR_FILENO, kWhy, sizeof kWhy - 1);
  std::abort();
}
