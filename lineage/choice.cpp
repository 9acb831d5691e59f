#include "choice.h"

#include <cctype>
#include <streambuf>
#include <string>

namespace {

// A value that no read stores: a failed conversion stores 0 or an int limit.
constexpr int kNothingStored = 100;

// Discards the rest of a token that could not be read as a number, up to the next white space.
// Neither program sets a locale, so the C library's isspace names the same white space as the
// stream's, without a lookup of the stream's facet for every word.
void skipRestOfToken(std::istream& in) {
  std::streambuf& source = *in.rdbuf();
  for (int next = source.sgetc();
       next != std::char_traits<char>::eof() &&
       std::isspace(static_cast<unsigned char>(std::char_traits<char>::to_char_type(next))) == 0;
       next = source.snextc()) {
  }
}

}  // namespace

std::optional<int> readChoice(std::istream& in) {
  // The extraction flushes the prompt and skips white space; when only white space is left it
  // fails before it stores anything, which tells the end of the choices from a bad token.
  int read = kNothingStored;
  if (in >> read) return read;
  if (read == kNothingStored) return std::nullopt;
  in.clear();
  skipRestOfToken(in);
  return read;
}
