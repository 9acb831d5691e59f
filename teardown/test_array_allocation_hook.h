#ifndef TEARDOWN_TEST_ARRAY_ALLOCATION_HOOK_H
#define TEARDOWN_TEST_ARRAY_ALLOCATION_HOOK_H

// While alive, hooks into the test binary's array allocations: it marks each allocation and
// release in std::cout, so that tests see them in order with the output, and can make each
// allocation fail.
class ArrayAllocationHook {
 public:
  enum class Allocations { kSucceed, kFail };

  explicit ArrayAllocationHook(Allocations allocations = Allocations::kSucceed);
  ~ArrayAllocationHook();
  ArrayAllocationHook(const ArrayAllocationHook&) = delete;
  ArrayAllocationHook& operator=(const ArrayAllocationHook&) = delete;
};

#endif  // TEARDOWN_TEST_ARRAY_ALLOCATION_HOOK_H
