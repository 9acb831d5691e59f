// A program that reads its standard input to its end, then asks malloc for each size that its
// arguments give, and writes a line for each: "24 given" or "24 refused". The tests preload the
// failing malloc into it to see which calls the choice in FAILING_MALLOCS makes fail; nothing but
// those calls allocates after the read.

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Writes `text` whole, with the system's own write, which allocates nothing.
bool say(const char* text) {
  const auto length = static_cast<ssize_t>(std::strlen(text));
  return write(STDOUT_FILENO, text, static_cast<std::size_t>(length)) == length;
}

}  // namespace

int main(int argc, char** argv) {
  char block[64];
  while (read(STDIN_FILENO, block, sizeof block) > 0) {
  }
  bool written = true;
  for (int argument = 1; argument < argc; ++argument) {
    void* given = std::malloc(std::strtoul(argv[argument], nullptr, 10));
    written = say(argv[argument]) && say(given != nullptr ? " given\n" : " refused\n") && written;
    std::free(given);
  }
  return written ? 0 : 1;
}
