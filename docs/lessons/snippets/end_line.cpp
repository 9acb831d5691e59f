// Ends a line as std::endl does, for the assembly of the call that widens the line feed.

#include <ostream>

void endLine(std::ostream& out) { out << std::endl; }
