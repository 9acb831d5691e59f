/*
 * Checks the family in two stages: the static_asserts fix its shape at compile time, and the tests
 * capture standard output to see what creation and show write. Each ShowTest row reaches show by
 * one route, directly or through a base pointer, and must give the line of the object's own class.
 */
#include "mama.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string_view>
#include <type_traits>

#include "captured_stdout.h"

namespace {

using testsupport::CapturedStdout;

static_assert(std::is_abstract_v<Mama>);
static_assert(!std::has_virtual_destructor_v<Mama>, "show must be the only dispatched operation");
static_assert(!std::is_destructible_v<Mama>, "deleting through a Mama pointer must not compile");
static_assert(std::is_base_of_v<Mama, Child> && std::is_base_of_v<Child, GrandChild>);
static_assert(!std::has_virtual_destructor_v<GrandChild>);
static_assert(!std::is_copy_constructible_v<Child> && !std::is_copy_assignable_v<Child>);

// One way of reaching show, and the line it must write.
struct ShowRow {
  const char* name;
  // A plain function pointer is enough because the rows' lambdas capture nothing, so they convert
  // to it.
  void (*call)();
  std::string_view line;

  friend void PrintTo(const ShowRow& row, std::ostream* os) { *os << row.name; }
};

class ShowTest : public testing::TestWithParam<ShowRow> {};

TEST_P(ShowTest, WritesItsClassLineAndFlushesOnce) {
  CapturedStdout out;
  GetParam().call();
  EXPECT_EQ(out.text(), GetParam().line);
  // The one flush is that of std::endl; with none, the line could stay buffered.
  EXPECT_EQ(out.flushes(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ShowTest,
    testing::Values(ShowRow{"ChildThroughMama",
                            [] {
                              Child child;
                              Mama* mama = &child;
                              mama->show();
                            },
                            "Child1\n"},
                    ShowRow{"ChildDirectly", [] { Child().show(); }, "Child1\n"},
                    ShowRow{"GrandChildThroughMama",
                            [] {
                              GrandChild grandChild;
                              Mama* mama = &grandChild;
                              mama->show();
                            },
                            "Child2\n"},
                    ShowRow{"GrandChildThroughChild",
                            [] {
                              // The pointer's type is Child but the object is a GrandChild, so
                              // without virtual dispatch this row would get "Child1".
                              GrandChild grandChild;
                              Child* child = &grandChild;
                              child->show();
                            },
                            "Child2\n"},
                    ShowRow{"GrandChildDirectly", [] { GrandChild().show(); }, "Child2\n"}),
    testing::PrintToStringParamName());

TEST(Creation, WritesNothing) {
  CapturedStdout out;
  {
    // The inner scope ends before the checks, so anything that the destructors wrote would be
    // caught too.
    [[maybe_unused]] const Child child;
    [[maybe_unused]] const GrandChild grandChild;
    const auto onFreeStore = std::make_unique<GrandChild>();
  }
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(out.flushes(), 0);
}

}  // namespace
