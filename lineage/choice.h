#ifndef LINEAGE_CHOICE_H
#define LINEAGE_CHOICE_H

#include <istream>
#include <optional>

// Reads the next choice, or gives nothing once only white space is left. An int at the start of a
// token is read and the rest of the token waits for the next pass, so "12abc" takes two passes:
// 12, then "abc". A token that does not start with an int, or whose number is out of range, makes
// the read fail, which gives 0 or an int limit, none of which selects anything; the rest of that
// token is then discarded.
std::optional<int> readChoice(std::istream& in);

#endif  // LINEAGE_CHOICE_H
