// The bytes of a local server's answer, arriving in pieces of any size, put
// together by the receive state of one exchange. Whatever the pieces, the
// outcome is the one the whole stream decides: a frame whose length field is
// broken is refused, a complete frame gives exactly its payload, and anything
// shorter keeps waiting.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "lsclient/frame.h"
#include "lsclient/reply_waiter.h"
#include "support/fuzz_support.h"

namespace {

struct Expected {
  ReplyWaiter::Outcome outcome = ReplyWaiter::Outcome::kWaiting;
  std::string_view payload;
};

// What the stream as a whole holds.
Expected decide(std::string_view stream) {
  Expected expected;
  if (stream.size() < kFrameHeaderSize) return expected;
  const std::uint32_t length =
      readLengthField(reinterpret_cast<const std::uint8_t*>(stream.data()));
  if (length < kLengthFieldOverhead ||
      kFrameHeaderSize + (length - kLengthFieldOverhead) > kMaxAnswerFrameSize) {
    expected.outcome = ReplyWaiter::Outcome::kBrokenFrame;
    return expected;
  }
  const std::size_t payloadSize = length - kLengthFieldOverhead;
  if (stream.size() - kFrameHeaderSize < payloadSize) return expected;
  expected.outcome = ReplyWaiter::Outcome::kAnswered;
  expected.payload = stream.substr(kFrameHeaderSize, payloadSize);
  return expected;
}

// Feeds the stream in the given pieces, as the connection does: bytes are
// added to what is still unread and handed to the waiter, until it has an
// outcome. Returns the bytes the waiter left unread.
std::size_t feed(ReplyWaiter& waiter, std::string_view stream,
                 const std::vector<std::size_t>& pieces) {
  std::vector<std::uint8_t> inbox;
  std::size_t fed = 0;
  std::size_t next = 0;
  while (fed < stream.size() && waiter.outcome() == ReplyWaiter::Outcome::kWaiting) {
    std::size_t piece = next < pieces.size() ? pieces[next++] : stream.size();
    if (piece > stream.size() - fed) piece = stream.size() - fed;
    inbox.insert(inbox.end(), stream.begin() + fed, stream.begin() + fed + piece);
    fed += piece;
    waiter.take(inbox);
  }
  return inbox.size() + (stream.size() - fed);
}

void check(std::string_view stream, const std::vector<std::size_t>& pieces) {
  ReplyWaiter waiter;
  const std::size_t unread = feed(waiter, stream, pieces);
  const Expected expected = decide(stream);
  expect(waiter.outcome() == expected.outcome, "the pieces do not change the outcome");
  if (expected.outcome == ReplyWaiter::Outcome::kAnswered) {
    expect(waiter.payload() == expected.payload, "the payload is the frame's");
    expect(unread == stream.size() - kFrameHeaderSize - expected.payload.size(),
           "bytes after the frame stay unread");
  }
  // The first outcome is final.
  const ReplyWaiter::Outcome outcome = waiter.outcome();
  waiter.finish(ReplyWaiter::Outcome::kPeerClosed);
  expect(outcome == ReplyWaiter::Outcome::kWaiting || waiter.outcome() == outcome,
         "an outcome stays");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prepareFuzzProcess();
  FuzzedDataProvider input(data, size);
  std::vector<std::size_t> pieces(input.ConsumeIntegralInRange<std::size_t>(0, 16));
  for (std::size_t& piece : pieces) piece = input.ConsumeIntegralInRange<std::size_t>(0, 64);
  const std::string stream = input.ConsumeRemainingBytesAsString();

  check(stream, pieces);
  // The same bytes as the payload of a frame of our own making arrive whole.
  const FramePacket packet = FramePacket::fromPayload(stream);
  const std::string framed(packet.frame.begin(), packet.frame.end());
  ReplyWaiter waiter;
  feed(waiter, framed, pieces);
  expect(waiter.outcome() == ReplyWaiter::Outcome::kAnswered && waiter.payload() == stream,
         "a frame of ours carries its payload");
  return 0;
}
