/*
 * Checks the frame format and reply assembly. A frame is a 10-byte header (two magic bytes, a
 * 4-byte big-endian length, then fixed bytes 1, 1, 1, 4) followed by the payload, where the length
 * counts the fixed bytes plus the payload. ReplyWaiter takes bytes from a shared inbox as they
 * arrive and reports waiting, answered or a broken frame. It ignores the magic, refuses lengths
 * below 4 or frames over 64 MiB, removes only one frame and keeps its first outcome.
 */
#include "lsclient/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsclient/reply_waiter.h"

namespace {

std::vector<std::uint8_t> bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Builds a frame header by hand with any length field and magic, so tests can write lengths the
// packet writer never would.
std::string header(std::uint32_t lengthField, const std::string& magic = "JX") {
  std::string h = magic + std::string(4, '\0') + "\x01\x01\x01\x04";
  // Byte i of the field takes the bits from 24 - 8i upward; 304 gives 0x00, 0x00, 0x01, 0x30 at
  // offsets 2 to 5.
  for (int i = 0; i < 4; ++i) h[2 + i] = static_cast<char>(lengthField >> (24 - 8 * i));
  return h;
}

TEST(FramePacketTest, WritesMagicBigEndianLengthAndFixedBytes) {
  std::string payload(300, 'a');
  FramePacket packet = FramePacket::fromPayload(payload);
  // 300 payload bytes plus the 10-byte header.
  ASSERT_EQ(packet.frame.size(), 310u);
  // 304 = 0x00000130, most significant byte first.
  std::vector<std::uint8_t> expectedHeader = {'J', 'X', 0x00, 0x00, 0x01, 0x30, 1, 1, 1, 4};
  EXPECT_EQ(std::vector<std::uint8_t>(packet.frame.begin(), packet.frame.begin() + 10),
            expectedHeader);
  EXPECT_EQ(packet.payload(), payload);
  // The length field counts the four fixed bytes too: 300 + 4 = 304.
  EXPECT_EQ(readLengthField(packet.frame.data()), 304u);
}

TEST(FramePacketTest, EmptyPayloadIsTenBytesWithLengthFour) {
  FramePacket packet = FramePacket::fromPayload("");
  // Even an empty payload keeps the fixed bytes, so the length field is 4.
  EXPECT_EQ(packet.frame.size(), 10u);
  EXPECT_EQ(readLengthField(packet.frame.data()), 4u);
  EXPECT_EQ(packet.payload(), "");
}

// Feeds the chunks one receive event at a time, as the network delivers them.
ReplyWaiter::Outcome feed(ReplyWaiter& waiter, const std::vector<std::string>& chunks,
                          std::vector<std::uint8_t>& inbox) {
  // With no chunks, the result stays waiting.
  ReplyWaiter::Outcome outcome = ReplyWaiter::Outcome::kWaiting;
  for (const std::string& chunk : chunks) {
    inbox.insert(inbox.end(), chunk.begin(), chunk.end());
    // take runs after every chunk and removes the bytes it consumes from inbox; the last outcome
    // is returned.
    outcome = waiter.take(inbox);
  }
  return outcome;
}

struct AssemblyCase {
  const char* name;
  std::vector<std::string> chunks;
  ReplyWaiter::Outcome outcome;
  std::string payload;  // when answered
};

class ReplyAssemblyTest : public testing::TestWithParam<AssemblyCase> {};

TEST_P(ReplyAssemblyTest, AssemblesOrRefuses) {
  const AssemblyCase& c = GetParam();
  ReplyWaiter waiter;
  std::vector<std::uint8_t> inbox;
  EXPECT_EQ(feed(waiter, c.chunks, inbox), c.outcome);
  // outcome() must agree with what the last take returned.
  EXPECT_EQ(waiter.outcome(), c.outcome);
  if (c.outcome == ReplyWaiter::Outcome::kAnswered) {
    EXPECT_EQ(waiter.payload(), c.payload);
  }
}

const std::string kBody = R"({"success":true})";

// The header may be cut anywhere and the payload split across receives. A frame still short of its
// length waits, and a length of exactly 4 answers with an empty payload. The magic bytes are not
// checked, and lengths below 4 break the frame. Frame size is 10 + length - 4, so length 67108858
// makes exactly 64 MiB; one more is refused, as is 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    Frames, ReplyAssemblyTest,
    testing::Values(
        AssemblyCase{
            "whole", {header(4 + kBody.size()) + kBody}, ReplyWaiter::Outcome::kAnswered, kBody},
        // Header in the first segment, payload split across both.
        AssemblyCase{"split",
                     {header(4 + kBody.size()) + kBody.substr(0, 5), kBody.substr(5)},
                     ReplyWaiter::Outcome::kAnswered,
                     kBody},
        AssemblyCase{
            "headerCut",
            {header(4 + kBody.size()).substr(0, 3), header(4 + kBody.size()).substr(3), kBody},
            ReplyWaiter::Outcome::kAnswered,
            kBody},
        AssemblyCase{"partial",
                     {header(4 + kBody.size()) + kBody.substr(0, 5)},
                     ReplyWaiter::Outcome::kWaiting,
                     ""},
        AssemblyCase{"emptyPayload", {header(4)}, ReplyWaiter::Outcome::kAnswered, ""},
        AssemblyCase{"otherMagic",
                     {header(4 + kBody.size(), "ZZ") + kBody},
                     ReplyWaiter::Outcome::kAnswered,
                     kBody},
        AssemblyCase{
            "lengthBelowFour", {header(3) + kBody}, ReplyWaiter::Outcome::kBrokenFrame, ""},
        AssemblyCase{"lengthZero", {header(0)}, ReplyWaiter::Outcome::kBrokenFrame, ""},
        // 64 MiB frame = 10 header bytes + payload; one byte more is refused.
        AssemblyCase{"justOverLimit",
                     {header((64u << 20) - 10 + 4 + 1)},
                     ReplyWaiter::Outcome::kBrokenFrame,
                     ""},
        AssemblyCase{"hugeLength", {header(0xFFFFFFFFu)}, ReplyWaiter::Outcome::kBrokenFrame, ""}),
    [](const testing::TestParamInfo<AssemblyCase>& info) { return info.param.name; });

TEST(ReplyWaiterTest, LimitItselfIsAccepted) {
  ReplyWaiter waiter;
  std::vector<std::uint8_t> inbox = bytes(header((64u << 20) - 10 + 4));
  // With only the header present, the frame at the limit is accepted and waits for its payload;
  // the size check is decided from the header alone.
  EXPECT_EQ(waiter.take(inbox), ReplyWaiter::Outcome::kWaiting);
}

TEST(ReplyWaiterTest, BytesAfterTheAnswerStayUntaken) {
  ReplyWaiter waiter;
  std::vector<std::uint8_t> inbox = bytes(header(4 + kBody.size()) + kBody + "tail");
  EXPECT_EQ(waiter.take(inbox), ReplyWaiter::Outcome::kAnswered);
  // Only the answer's bytes were removed; the rest stays in the inbox.
  EXPECT_EQ(std::string(inbox.begin(), inbox.end()), "tail");
  // A second frame on the same connection is never taken.
  std::string second = header(4 + kBody.size()) + kBody;
  inbox.insert(inbox.end(), second.begin(), second.end());
  // Once answered, take keeps reporting the first answer and its payload.
  EXPECT_EQ(waiter.take(inbox), ReplyWaiter::Outcome::kAnswered);
  EXPECT_EQ(waiter.payload(), kBody);
}

TEST(ReplyWaiterTest, FirstOutcomeIsFinal) {
  ReplyWaiter waiter;
  std::vector<std::uint8_t> inbox = bytes(header(4 + kBody.size()) + kBody);
  ASSERT_EQ(waiter.take(inbox), ReplyWaiter::Outcome::kAnswered);
  // A later finish, here with kPeerClosed, cannot replace the first outcome.
  waiter.finish(ReplyWaiter::Outcome::kPeerClosed);
  EXPECT_EQ(waiter.outcome(), ReplyWaiter::Outcome::kAnswered);
}

}  // namespace
