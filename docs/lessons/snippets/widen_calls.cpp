// Counts the calls of a ctype facet's do_widen while a stream ends three lines.

#include <iostream>
#include <locale>
#include <sstream>

// A facet that converts as ctype<char> does, and counts the calls of both of its do_widen.
class CountingCtype : public std::ctype<char> {
 public:
  int ofOneCharacter() const { return ofOneCharacter_; }
  int ofARange() const { return ofARange_; }
  long charactersInRanges() const { return charactersInRanges_; }

 protected:
  char do_widen(char character) const override {
    ++ofOneCharacter_;
    return std::ctype<char>::do_widen(character);
  }
  const char* do_widen(const char* from, const char* to, char* into) const override {
    ++ofARange_;
    charactersInRanges_ += to - from;
    return std::ctype<char>::do_widen(from, to, into);
  }

 private:
  mutable int ofOneCharacter_ = 0;
  mutable int ofARange_ = 0;
  mutable long charactersInRanges_ = 0;
};

int main() {
  // The locale owns the facet, and deletes it when the stream's last copy of the locale goes.
  auto* facet = new CountingCtype;
  std::ostringstream out;
  out.imbue(std::locale(out.getloc(), facet));
  for (int line = 0; line < 3; ++line) out << "a line" << std::endl;
  std::cout << "calls of do_widen for one character: " << facet->ofOneCharacter() << "\n"
            << "calls of do_widen for a range: " << facet->ofARange() << ", of "
            << facet->charactersInRanges() << " characters\n";
}
