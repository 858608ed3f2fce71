#include "lsclient/reply_waiter.h"

#include <algorithm>

ReplyWaiter::Outcome ReplyWaiter::take(std::vector<std::uint8_t>& inbox) {
  {
    std::lock_guard lock(mutex_);
    if (outcome_ != Outcome::kWaiting) return outcome_;
  }
  std::size_t used = 0;
  Outcome result = Outcome::kWaiting;
  while (result == Outcome::kWaiting && inbox.size() - used >= expected_) {
    const std::uint8_t* piece = inbox.data() + used;
    used += expected_;
    if (expectHeader_) {
      std::copy(piece, piece + kFrameHeaderSize, frame_.header.begin());
      std::uint32_t length = readLengthField(frame_.header.data());
      if (length < kLengthFieldOverhead ||
          std::size_t{length} - kLengthFieldOverhead > kMaxAnswerFrameSize - kFrameHeaderSize) {
        result = Outcome::kBrokenFrame;
        break;
      }
      expected_ = length - kLengthFieldOverhead;
      expectHeader_ = false;
    } else {
      frame_.frame.resize(kFrameHeaderSize + expected_);
      std::copy(frame_.header.begin(), frame_.header.end(), frame_.frame.begin());
      std::copy(piece, piece + expected_, frame_.frame.begin() + kFrameHeaderSize);
      expected_ = kFrameHeaderSize;
      expectHeader_ = true;
      result = Outcome::kAnswered;
    }
  }
  inbox.erase(inbox.begin(), inbox.begin() + static_cast<std::ptrdiff_t>(used));
  if (result != Outcome::kWaiting) finish(result);
  return result;
}

void ReplyWaiter::finish(Outcome outcome) {
  {
    std::lock_guard lock(mutex_);
    if (outcome_ != Outcome::kWaiting) return;
    outcome_ = outcome;
  }
  signalled_.notify_all();
}

ReplyWaiter::Outcome ReplyWaiter::wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  signalled_.wait_for(lock, timeout, [this] { return outcome_ != Outcome::kWaiting; });
  return outcome_;
}
