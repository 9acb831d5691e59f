// Linked into the sanitized variant of teardown. AddressSanitizer ends the process at the error
// that it reports, and output still waiting in the buffer, as it does wherever standard output is
// not a terminal, would be lost with it; flushed after each write, all of the program's lines come
// out, before the report, as on a terminal.

#include <iostream>

namespace {

// Makes standard output flush after each write, before main runs.
struct FlushEachWrite {
  FlushEachWrite() { std::cout << std::unitbuf; }
} const kFlushEachWrite;

}  // namespace
