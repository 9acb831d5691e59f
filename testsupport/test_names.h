#ifndef TESTSUPPORT_TEST_NAMES_H
#define TESTSUPPORT_TEST_NAMES_H

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Names each instance of a parameterised test after the `name` of its case.
inline constexpr auto kCaseName = [](const auto& instance) {
  return std::string(instance.param.name);
};

// Names each instance of a parameterised test after its parameter as GoogleTest prints it.
inline constexpr auto kPrintedName = [](const auto& instance) {
  return testing::PrintToString(instance.param);
};

}  // namespace testsupport

#endif  // TESTSUPPORT_TEST_NAMES_H
