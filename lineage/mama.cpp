/*
 * Ends each class's line with std::endl, which flushes it immediately.
 */
#include "mama.h"

#include <iostream>

Child::Child() = default;

void Child::show() { std::cout << "Child1" << std::endl; }

GrandChild::GrandChild() = default;

void GrandChild::show() { std::cout << "Child2" << std::endl; }
