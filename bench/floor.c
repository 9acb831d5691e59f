/* The C floor that lineage is measured beside: the same menu, with one bare write(2) for each
 * flush that lineage makes and standard input read in blocks, and no streams at all. */

#include <ctype.h>
#include <string.h>
#include <unistd.h>

static char input[4096];
static size_t filled;
static size_t next;

/* Returns the next byte of standard input, or -1 at its end. */
static int peek(void) {
  if (next == filled) {
    const ssize_t got = read(STDIN_FILENO, input, sizeof input);
    if (got <= 0) return -1;
    filled = (size_t)got;
    next = 0;
  }
  return (unsigned char)input[next];
}

/* Writes text with one system call; a benchmark has nothing to do about a failed write. */
static void say(const char* text) { (void)!write(STDOUT_FILENO, text, strlen(text)); }

int main(void) {
  for (;;) {
    say("Give 1 (child1), 2(child2), -1(to exit): ");
    while (peek() >= 0 && isspace(peek())) ++next;
    if (peek() < 0) return 0;
    const int negative = peek() == '-';
    if (peek() == '-' || peek() == '+') ++next;
    long choice = 0;
    int digits = 0;
    for (; peek() >= 0 && isdigit(peek()); ++next, ++digits) choice = choice * 10 + (peek() - '0');
    if (digits == 0) {
      while (peek() >= 0 && !isspace(peek())) ++next;
    }
    if (negative) choice = -choice;
    if (digits > 0 && choice == -1) return 0;
    if (digits > 0 && choice == 1) {
      say("Child1\n");
    } else if (digits > 0 && choice == 2) {
      say("Child2\n");
    } else {
      say("Wrong choice!\n");
    }
  }
}
