// Asks for an object of class Mama, which its pure show makes abstract.

#include "mama.h"

Mama* make() { return new Mama; }
