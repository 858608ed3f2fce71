/*
 * Assembles one answer frame from received bytes in two steps: first the fixed header, then the
 * payload whose size the header's length field gives. expect_header_ records which step is
 * current, and expected_ records how many bytes that step still needs.
 */
#include "lsclient/reply_waiter.h"

#include <algorithm>

ReplyWaiter::Outcome ReplyWaiter::take(std::vector<std::uint8_t>& inbox) {
  std::size_t used = 0;
  while (outcome_ == Outcome::kWaiting && inbox.size() - used >= expected_) {
    const std::uint8_t* piece = inbox.data() + used;
    used += expected_;
    if (expect_header_) {
      std::copy(piece, piece + kFrameHeaderSize, frame_.header.begin());
      std::uint32_t length = readLengthField(frame_.header.data());
      // The length field counts kLengthFieldOverhead bytes beyond the payload. A smaller value, or
      // a payload that would push the frame past kMaxAnswerFrameSize, ends the wait as a broken
      // frame.
      if (length < kLengthFieldOverhead ||
          std::size_t{length} - kLengthFieldOverhead > kMaxAnswerFrameSize - kFrameHeaderSize) {
        outcome_ = Outcome::kBrokenFrame;
        break;
      }
      expected_ = length - kLengthFieldOverhead;
      expect_header_ = false;
    } else {
      frame_.frame.resize(kFrameHeaderSize + expected_);
      std::copy(frame_.header.begin(), frame_.header.end(), frame_.frame.begin());
      std::copy(piece, piece + expected_, frame_.frame.begin() + kFrameHeaderSize);
      expected_ = kFrameHeaderSize;
      expect_header_ = true;
      outcome_ = Outcome::kAnswered;
    }
  }
  inbox.erase(inbox.begin(), inbox.begin() + static_cast<std::ptrdiff_t>(used));
  return outcome_;
}

void ReplyWaiter::finish(Outcome outcome) {
  if (outcome_ == Outcome::kWaiting) outcome_ = outcome;
}
