// The bytes of an HTTP request to the control service, arriving in pieces of
// any size, framed as a connection frames them, under limits of any size.
// Whatever the pieces, the request is refused with the status the whole
// bytes earn, or read to the same message; a message read stays within the
// body limit and is framed again to itself, the form the HTTP library reads.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "control/request_framing.h"
#include "support/fuzz_support.h"

namespace {

using util::RequestFraming;
using Stage = RequestFraming::Stage;

struct Framed {
  Stage stage = Stage::Head;
  int refusal = 0;
  std::size_t used = 0;  // bytes of the request, when read
  std::string message;
};

bool waiting(Stage stage) {
  return stage == Stage::Head || stage == Stage::Body;
}

// Feeds the bytes as the connection does: what arrived is added to what is
// still untaken and offered again, until the request is read or refused.
// An empty `pieces` hands over all the bytes at once.
Framed frame(const util::RequestLimits& limits, std::string_view bytes,
             const std::vector<std::size_t>& pieces) {
  RequestFraming framing(limits);
  std::string pending;
  std::size_t arrived = 0;
  std::size_t taken = 0;
  std::size_t next = 0;
  while (waiting(framing.stage())) {
    if (pending.empty()) {
      if (arrived == bytes.size()) break;
      std::size_t piece = next < pieces.size() ? pieces[next++] : bytes.size();
      piece = std::min(std::max<std::size_t>(piece, 1), bytes.size() - arrived);
      pending.append(bytes.substr(arrived, piece));
      arrived += piece;
    }
    const std::size_t used = framing.feed(pending);
    expect(used <= pending.size(), "framing takes no more than it is given");
    expect(used > 0 || !waiting(framing.stage()), "framing takes a byte while it waits");
    pending.erase(0, used);
    taken += used;
  }
  Framed framed;
  framed.stage = framing.stage();
  framed.refusal = framing.refusal();
  if (framed.stage == Stage::Done) {
    framed.used = taken;
    framed.message = framing.takeMessage();
  }
  return framed;
}

// The limits of a framing of what was already read: nothing it holds is
// refused for its size again.
util::RequestLimits roomy(const util::RequestLimits& limits, std::size_t message_size) {
  util::RequestLimits again = limits;
  again.maxHeadBytes = message_size + 64;
  again.maxHeaders = message_size;
  return again;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prepareFuzzProcess();
  FuzzedDataProvider input(data, size);
  util::RequestLimits limits;
  limits.maxHeadBytes = input.ConsumeIntegralInRange<std::size_t>(0, 512);
  limits.maxHeaders = input.ConsumeIntegralInRange<std::size_t>(0, 8);
  limits.maxBodyBytes = input.ConsumeIntegralInRange<std::size_t>(0, 256);
  std::vector<std::size_t> pieces(input.ConsumeIntegralInRange<std::size_t>(0, 16));
  for (std::size_t& piece : pieces) piece = input.ConsumeIntegralInRange<std::size_t>(1, 64);
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  const Framed whole = frame(limits, bytes, {});
  const Framed split = frame(limits, bytes, pieces);
  expect(split.stage == whole.stage && split.refusal == whole.refusal,
         "the pieces do not change the outcome");
  expect(whole.stage != Stage::Refused || whole.refusal != 0, "a refusal has its status");
  if (whole.stage != Stage::Done) return 0;
  expect(split.used == whole.used && split.message == whole.message,
         "the pieces do not change the request read");

  const Framed again = frame(roomy(limits, whole.message.size()), whole.message, {});
  expect(again.stage == Stage::Done && again.message == whole.message &&
             again.used == whole.message.size(),
         "a request read frames again to itself");
  const std::size_t head_end = whole.message.find("\r\n\r\n");
  expect(
      head_end != std::string::npos && whole.message.size() - (head_end + 4) <= limits.maxBodyBytes,
      "a body read stays within its limit");
  return 0;
}
