#ifndef TOLVANE_LSCLIENT_REPLY_WAITER_H_
#define TOLVANE_LSCLIENT_REPLY_WAITER_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "lsclient/frame.h"

// The receive state of one exchange. The network side hands it the bytes that
// have arrived; it takes a frame header once ten bytes are there, then the
// payload once the whole payload is there, and wakes the caller.
//
// The first outcome is final: later calls to take() or finish() change
// nothing. The caller may read the answer only after wait() returned
// kAnswered; the mutex orders the network side's writes before that read.
class ReplyWaiter {
 public:
  enum class Outcome {
    kWaiting,      // no outcome yet (or the wait timed out)
    kAnswered,     // a whole frame is assembled
    kPeerClosed,   // the connection ended before a whole frame arrived
    kBrokenFrame,  // the length field was below 4 or the frame too large
  };

  // Network side. Takes whole pieces (header, then payload) from the front of
  // `inbox`, leaving bytes there while fewer than the next piece needs.
  // Returns the outcome after taking.
  Outcome take(std::vector<std::uint8_t>& inbox);

  // Network side: ends the wait with `outcome` unless one is set already.
  void finish(Outcome outcome);

  // Caller side: waits up to `timeout` for an outcome; kWaiting on time-out.
  Outcome wait(std::chrono::milliseconds timeout);

  // The answer's payload: valid after wait() returned kAnswered.
  std::string_view payload() const { return frame_.payload(); }
  // The length field of the answer's header, as received.
  std::uint32_t lengthField() const { return readLengthField(frame_.header.data()); }

 private:
  // Touched only by the network side until the outcome is set.
  bool expectHeader_ = true;
  std::size_t expected_ = kFrameHeaderSize;
  FramePacket frame_;

  mutable std::mutex mutex_;
  std::condition_variable signalled_;
  Outcome outcome_ = Outcome::kWaiting;
};

#endif  // TOLVANE_LSCLIENT_REPLY_WAITER_H_
