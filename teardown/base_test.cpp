/*
 * Checks the exact text that Base and Derived write as they are built, used and destroyed. Each
 * test captures standard output, and the lifetime tests also hook array allocation, so that the
 * buffer's marks fall in order among the messages. The expected strings thus pin the order of
 * steps, not just their presence.
 */
#include "base.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <type_traits>

#include "captured_stdout.h"
#include "test_array_allocation_hook.h"

namespace {

using testsupport::CapturedStdout;

static_assert(std::has_virtual_destructor_v<Base>, "deleting through Base must reach Derived");
static_assert(std::is_base_of_v<Base, Derived>);
static_assert(!std::is_copy_constructible_v<Base> && !std::is_copy_assignable_v<Base>);
static_assert(!std::is_copy_constructible_v<Derived> && !std::is_copy_assignable_v<Derived>);

TEST(DerivedLifetime, DeletingThroughBaseRunsBothDestructorsAndReturnsTheBuffer) {
  CapturedStdout out;
  {
    ArrayAllocationHook hook;
    std::unique_ptr<Base> object = std::make_unique<Derived>();
    object.reset();
  }
  // The buffer's 100 bytes are allocated in the member initialiser, before the constructor's body
  // prints, and released before ~Derived() prints.
  EXPECT_EQ(out.text(),
            "Base() called \n"
            "[new[] 100]Derived() called \n"
            "[delete[]]~Derived() called \n"
            "~Base() called \n");
  EXPECT_EQ(out.flushes(), 0);
}

TEST(DerivedLifetime, FailedBufferUndoesTheBasePart) {
  CapturedStdout out;
  {
    ArrayAllocationHook hook(ArrayAllocationHook::Allocations::kFail);
    EXPECT_THROW(std::make_unique<Derived>(), std::bad_alloc);
  }
  // The throw leaves Derived unconstructed, so ~Derived() never runs and only the finished Base
  // part is destroyed.
  EXPECT_EQ(out.text(), "Base() called \n[new[] 100 failed]~Base() called \n");
}

TEST(BaseLifetime, DeletingWritesOnlyBaseMessages) {
  CapturedStdout out;
  {
    ArrayAllocationHook hook;
    std::make_unique<Base>().reset();
  }
  EXPECT_EQ(out.text(), "Base() called \n~Base() called \n");
  EXPECT_EQ(out.flushes(), 0);
}

TEST(DoSomething, DerivedDoesMoreWorkThenBaseWorkThroughEitherPointer) {
  // Declared before the object, so it outlives it and keeps the constructor's message out of the
  // inner captures.
  CapturedStdout construction;
  Derived derived;
  Base* const asBase = &derived;
  Derived* const asDerived = &derived;
  {
    CapturedStdout out;
    asBase->doSomething();
    EXPECT_EQ(out.text(), "doing some MORE work\ndoing some BASE work\n");
  }
  {
    CapturedStdout out;
    asDerived->doSomething();
    EXPECT_EQ(out.text(), "doing some MORE work\ndoing some BASE work\n");
    EXPECT_EQ(out.flushes(), 0);
  }
}

TEST(DoSomething, BaseDoesOnlyBaseWork) {
  CapturedStdout construction;
  Base base;
  CapturedStdout out;
  base.doSomething();
  EXPECT_EQ(out.text(), "doing some BASE work\n");
}

}  // namespace
