#include "choice.h"

#include <locale>
#include <streambuf>
#include <string>

namespace {

// Discards the rest of a token that could not be read as a number, up to the next white space.
void skipRestOfToken(std::istream& in) {
  std::streambuf& source = *in.rdbuf();
  const std::locale locale = in.getloc();
  for (int next = source.sgetc();
       next != std::char_traits<char>::eof() && !std::isspace(static_cast<char>(next), locale);
       next = source.snextc()) {
  }
}

}  // namespace

bool readChoice(std::istream& in, int& choice) {
  if (!(in >> std::ws).good()) return false;
  if (!(in >> choice)) {
    in.clear();
    skipRestOfToken(in);
  }
  return true;
}
