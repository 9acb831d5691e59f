#ifndef TESTSUPPORT_FAILING_CALLS_H
#define TESTSUPPORT_FAILING_CALLS_H

// Which calls of one kind fail, as a test chooses them: "N" fails the Nth call, counted from 1,
// and "N+" fails that one and every later one. Both failing allocators read their choice with it,
// so nothing here allocates.
struct FailingCalls {
  unsigned long first = 0;  // 0 when none fails
  bool everyLater = false;

  // Whether the call numbered `call`, counted from 1, fails.
  [[nodiscard]] bool fails(unsigned long call) const {
    return first != 0 && (call == first || (everyLater && call > first));
  }
};

// Reads the decimal number at the start of `text` into `number`, and returns the text after it, or
// null where `text` does not start with a digit.
const char* readNumber(const char* text, unsigned long& number);

// Reads "N" or "N+", N from 1, at the start of `text` into `calls`, and returns the text after it,
// or null where `text` does not start so.
const char* readFailingCalls(const char* text, FailingCalls& calls);

// Ends the program with a line on standard error that `variable` holds no choice that can be read,
// so that a mistyped choice cannot pass for one that fails nothing.
[[noreturn]] void refuseChoice(const char* variable);

#endif  // TESTSUPPORT_FAILING_CALLS_H
