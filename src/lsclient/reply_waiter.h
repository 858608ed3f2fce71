#ifndef TOLVANE_LSCLIENT_REPLY_WAITER_H_
#define TOLVANE_LSCLIENT_REPLY_WAITER_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "lsclient/frame.h"

// The receive state of one exchange. It is handed the bytes that have
// arrived; it takes a frame header once ten bytes are there, then the payload
// once the whole payload is there, and then holds the answer.
//
// The first outcome is final: later calls to take() or finish() change
// nothing. Used by one thread at a time.
class ReplyWaiter {
 public:
  enum class Outcome {
    kWaiting,      // no outcome yet
    kAnswered,     // a whole frame is assembled
    kPeerClosed,   // the connection ended before a whole frame arrived
    kBrokenFrame,  // the length field was below 4 or the frame too large
  };

  // Takes whole pieces (header, then payload) from the front of `inbox`,
  // leaving bytes there while fewer than the next piece needs. Returns the
  // outcome after taking.
  Outcome take(std::vector<std::uint8_t>& inbox);

  // Ends the wait with `outcome` unless one is set already.
  void finish(Outcome outcome);

  Outcome outcome() const { return outcome_; }

  // The answer's payload: valid once the outcome is kAnswered.
  std::string_view payload() const { return frame_.payload(); }
  // The length field of the last header taken, as received.
  std::uint32_t lengthField() const { return readLengthField(frame_.header.data()); }

 private:
  bool expect_header_ = true;
  std::size_t expected_ = kFrameHeaderSize;
  FramePacket frame_;
  Outcome outcome_ = Outcome::kWaiting;
};

#endif  // TOLVANE_LSCLIENT_REPLY_WAITER_H_
