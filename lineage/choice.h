#ifndef LINEAGE_CHOICE_H
#define LINEAGE_CHOICE_H

#include <istream>

// Reads the next choice, and returns false once only white space is left. An int at the start of
// a token is read and the rest of the token waits for the next pass, so "12abc" takes two passes:
// 12, then "abc". A token that does not start with an int, or whose number is out of range, makes
// the read fail, which leaves 0 or an int limit in `choice`, none of which selects anything; the
// rest of that token is then discarded.
bool readChoice(std::istream& in, int& choice);

#endif  // LINEAGE_CHOICE_H
