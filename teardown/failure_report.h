#ifndef FAILURE_REPORT_H
#define FAILURE_REPORT_H

#include <array>
#include <streambuf>

// Reads standard input for std::cin and writes standard output for std::cout with the system's
// own read and write, notes what fails during a run, and reports it on standard error at the end.
//
// Each failure is seen at the call that fails, so errno then holds its cause. After a failed
// read, a failed write or the end of input, nothing more is read, and after a failed write
// nothing more is written, so the cause kept for each is that of its first failure.
class FailureReport {
 public:
  // Stands under std::cin and std::cout until it goes; `program` starts each line of the report.
  explicit FailureReport(const char* program);
  ~FailureReport();
  FailureReport(const FailureReport&) = delete;
  FailureReport& operator=(const FailureReport&) = delete;

  void noteOutOfMemory() { outOfMemory_ = true; }

  // Flushes std::cout, gives back input read ahead but not used where standard input can seek,
  // writes a line for each failure without allocating, and returns the exit status.
  int finish();

 private:
  // The bytes that a stream buffer holds at most: one block of a read or a write.
  static constexpr int kBlockBytes = 4096;

  // Standard input, read a block at a time.
  class Input : public std::streambuf {
   public:
    explicit Input(FailureReport& report);
    // Ends the input here: what was read ahead waits, unread, to be given back.
    void stop();
    // Moves standard input back over what was read but not used, where it can seek.
    void giveBackUnread();

   private:
    int_type underflow() override;

    FailureReport& report_;
    bool ended_ = false;  // whether the input has ended: at its end, on a failure or by stop
    std::array<char, kBlockBytes> block_{};
    char* readEnd_;  // the end of what the last read gave
  };

  // Standard output, written when a flush asks, when the buffer is full, and on a terminal at
  // each write that holds a line feed, as a user there expects.
  class Output : public std::streambuf {
   public:
    explicit Output(FailureReport& report);

   private:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;
    // Writes all that is buffered, and returns false once any write has failed.
    bool writeOut();

    FailureReport& report_;
    bool byLine_;
    std::array<char, kBlockBytes> block_{};
  };

  const char* program_;
  bool outOfMemory_ = false;
  int readError_ = 0;   // errno of the failed read, or 0
  int writeError_ = 0;  // errno of the first failed write, or 0
  Input input_{*this};
  Output output_{*this};
  std::streambuf* originalInput_;
  std::streambuf* originalOutput_;
};

#endif  // FAILURE_REPORT_H
