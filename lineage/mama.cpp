#include "mama.h"

#include <iostream>

void Child::show() { std::cout << "Child1" << std::endl; }

void GrandChild::show() { std::cout << "Child2" << std::endl; }
