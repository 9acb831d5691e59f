#ifndef TEARDOWN_ARRAY_ALLOCATION_LOG_H
#define TEARDOWN_ARRAY_ALLOCATION_LOG_H

// While alive, marks every array allocation and release in std::cout, so that tests see them
// in order with the output; it can also make the allocations fail.
class ArrayAllocationLog {
 public:
  enum class Allocations { kSucceed, kFail };

  explicit ArrayAllocationLog(Allocations allocations = Allocations::kSucceed);
  ~ArrayAllocationLog();
  ArrayAllocationLog(const ArrayAllocationLog&) = delete;
  ArrayAllocationLog& operator=(const ArrayAllocationLog&) = delete;
};

#endif  // TEARDOWN_ARRAY_ALLOCATION_LOG_H
