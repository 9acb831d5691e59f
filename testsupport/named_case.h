#ifndef TESTSUPPORT_NAMED_CASE_H
#define TESTSUPPORT_NAMED_CASE_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace testsupport {

// A case of a parameterised test that carries its own name.
template <class Case>
concept NamedCase = requires(const Case& c) {
  std::string_view(c.name);
};

// Shows a named case by its name wherever GoogleTest prints a test parameter.
template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Names each instance of a parameterised test after its case.
inline constexpr auto kCaseName = [](const auto& instance) {
  return std::string(instance.param.name);
};

// Names each instance of a parameterised test after its printed parameter.
inline constexpr auto kPrintedName = [](const auto& instance) {
  return testing::PrintToString(instance.param);
};

}  // namespace testsupport

#endif  // TESTSUPPORT_NAMED_CASE_H
