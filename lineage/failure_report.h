#ifndef FAILURE_REPORT_H
#define FAILURE_REPORT_H

#include <optional>
#include <streambuf>

// Notes what fails during a run, and reports it on standard error once the run is over.
//
// Each failure is noticed by its C stream's error indicator, tested straight after each read and
// each write while errno still holds the cause. stdio sets that indicator whenever a call fails,
// on every kind of file and with every buffering, even where it hides the failure from its
// caller, as fwrite does on a terminal. A failed write also fails std::cout, which then writes
// nothing more, and after a failed read the entries read no more, so each cause kept is that of
// the first failure.
class FailureReport : private std::streambuf {
 public:
  // Puts itself between std::cout and its own buffer; `program` starts each line of the report.
  explicit FailureReport(const char* program);
  ~FailureReport() override;
  FailureReport(const FailureReport&) = delete;
  FailureReport& operator=(const FailureReport&) = delete;

  // Notes a read error if the read of standard input just made failed, rather than met its end.
  void checkRead();
  void noteOutOfMemory() { outOfMemory_ = true; }

  // Flushes std::cout, writes a line for each failure without allocating, and returns the status.
  int finish();

 private:
  int_type overflow(int_type character) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

  const char* program_;
  std::streambuf& original_;
  bool outOfMemory_ = false;
  std::optional<int> readError_;   // errno, as the failed read left it
  std::optional<int> writeError_;  // errno, as the failed write left it
};

#endif  // FAILURE_REPORT_H
