#ifndef TEARDOWN_FAILURE_REPORT_H
#define TEARDOWN_FAILURE_REPORT_H

#include <optional>
#include <streambuf>

// What went wrong during a run, each noted when it happened and reported once the run is over.
struct Failures {
  bool outOfMemory = false;
  std::optional<int> readError;   // the errno of the first failed read of standard input
  std::optional<int> writeError;  // the errno of the first failed write to standard output

  // Notes a read error if the last read of standard input failed rather than met its end; call it
  // straight after the read, while errno still holds that read's cause.
  void noteReadError();
};

// Writes one line on standard error for each failure, in the order out of memory, read error,
// write error, and returns the exit status: 1 if anything failed, else 0.
int report(const Failures& failures);

// While alive, stands between std::cout and its buffer, keeping the cause of the first write that
// failed; errno is overwritten by later calls, and a failed stream makes no further writes.
class OutputWatch {
 public:
  OutputWatch();
  ~OutputWatch();
  OutputWatch(const OutputWatch&) = delete;
  OutputWatch& operator=(const OutputWatch&) = delete;

  // Flushes standard output; returns the errno of the first write that failed, if one did.
  std::optional<int> flush();

 private:
  // Passes every write on to the stream's own buffer and keeps the cause of the first failure.
  class RecordingBuffer final : public std::streambuf {
   public:
    explicit RecordingBuffer(std::streambuf& target) : target_(target) {}

    std::optional<int> failure() const { return failure_; }

   protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char_type* text, std::streamsize count) override;
    int sync() override;

   private:
    void recordFailure();

    std::streambuf& target_;
    std::optional<int> failure_;
  };

  std::streambuf& original_;
  RecordingBuffer buffer_;
};

#endif  // TEARDOWN_FAILURE_REPORT_H
