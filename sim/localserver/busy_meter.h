#ifndef TOLVANE_SIM_LOCALSERVER_BUSY_METER_H_
#define TOLVANE_SIM_LOCALSERVER_BUSY_METER_H_

#include <chrono>
#include <mutex>

// How long at least one piece of work was under way: the union of the spans
// of all the work, summed as spans open and close, so that overlapping spans
// count once. Thread-safe.
//
//   meter.open();  ...  meter.close();
//   meter.busy()   // includes a span still open
class BusyMeter {
 public:
  using Clock = std::chrono::steady_clock;

  void open() {
    std::lock_guard lock(mutex_);
    if (open_++ == 0) since_ = Clock::now();
  }

  // Closes one span opened before; one close per open.
  void close() {
    std::lock_guard lock(mutex_);
    if (open_ > 0 && --open_ == 0) total_ += Clock::now() - since_;
  }

  Clock::duration busy() const {
    std::lock_guard lock(mutex_);
    return open_ > 0 ? total_ + (Clock::now() - since_) : total_;
  }

 private:
  mutable std::mutex mutex_;
  int open_ = 0;
  Clock::time_point since_;
  Clock::duration total_{};
};

#endif  // TOLVANE_SIM_LOCALSERVER_BUSY_METER_H_
