#include "choice.h"

#include <locale>
#include <streambuf>
#include <string>

namespace {

// Discards the rest of a token that could not be read as a number, up to the next white space.
void skipRestOfToken(std::istream& in) {
  std::streambuf& source = *in.rdbuf();
  const auto& characters = std::use_facet<std::ctype<char>>(in.getloc());
  for (int next = source.sgetc();
       next != std::char_traits<char>::eof() &&
       !characters.is(std::ctype_base::space, std::char_traits<char>::to_char_type(next));
       next = source.snextc()) {
  }
}

}  // namespace

bool readChoice(std::istream& in, int& choice) {
  // The sentry flushes the prompt, skips white space, and fails when only white space is left.
  if (!std::istream::sentry(in)) return false;
  if (!(in >> choice)) {
    in.clear();
    skipRestOfToken(in);
  }
  return true;
}
