// Holds a Child in a std::unique_ptr<Mama>, whose deleter deletes it through a Mama*.

#include <memory>

#include "mama.h"

int main() { std::unique_ptr<Mama> mama(new Child); }
