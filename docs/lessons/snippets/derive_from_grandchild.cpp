// Derives a class from GrandChild, which is final.

#include "mama.h"

class GreatGrandChild : public GrandChild {};
