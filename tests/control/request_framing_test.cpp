/*
 * Drives util::RequestFraming, which reads a request's head and body from bytes fed in pieces of
 * any size and either hands on a rebuilt message or refuses with an HTTP status. Each table case
 * is fed twice, all at once and a byte at a time, and both ways must end alike. A request that is
 * read whole must leave its trailing "NEXT" untouched. Its message must carry a plain
 * Content-Length in place of chunked coding or Expect. Two further tests show that feeding halts
 * at the end of the head, and that a chunked body is refused soon after it passes the limit.
 */
#include "control/request_framing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using util::RequestFraming;
using Stage = RequestFraming::Stage;

// Limits that a few bytes cross: a head of 200 bytes, 4 headers and a body of 10 bytes. kHead's
// Host already counts as one header.
util::RequestLimits smallLimits() {
  util::RequestLimits limits;
  limits.maxHeadBytes = 200;
  limits.maxHeaders = 4;
  limits.maxBodyBytes = 10;
  return limits;
}

const std::string kHead = "POST /mock HTTP/1.1\r\nHost: 127.0.0.1\r\n";

struct FramingCase {
  const char* name;
  std::string bytes;
  int refusal;          // 0: read whole
  std::string message;  // as handed on, when read whole
};

// Feeds the bytes as a connection would, all at once or one at a time, and
// goes on past the end of the head.
struct Outcome {
  RequestFraming framing{smallLimits()};
  std::size_t used = 0;
};

// Feeds until every byte is used or the framing leaves Head and Body. A feed that takes nothing
// ends the loop, so a framing that stops taking bytes cannot spin it forever.
void feedAll(Outcome& out, const std::string& bytes, bool byte_by_byte) {
  while (out.used < bytes.size() &&
         (out.framing.stage() == Stage::Head || out.framing.stage() == Stage::Body)) {
    // All at once means the whole remainder. The framing takes only up to the end of the head, so
    // the body goes in a later pass of the loop.
    std::size_t size = byte_by_byte ? 1 : bytes.size() - out.used;
    std::size_t taken = out.framing.feed(std::string_view(bytes).substr(out.used, size));
    if (taken == 0) break;
    out.used += taken;
  }
}

class Framing : public testing::TestWithParam<FramingCase> {};

TEST_P(Framing, ReadsOrRefusesAsTheSameWhicheverWayTheBytesCome) {
  const FramingCase& c = GetParam();
  for (bool byte_by_byte : {false, true}) {
    SCOPED_TRACE(byte_by_byte ? "byte by byte" : "at once");
    Outcome out;
    feedAll(out, c.bytes, byte_by_byte);
    if (c.refusal != 0) {
      EXPECT_EQ(out.framing.stage(), Stage::Refused);
      EXPECT_EQ(out.framing.refusal(), c.refusal);
    } else {
      ASSERT_EQ(out.framing.stage(), Stage::Done);
      EXPECT_EQ(out.framing.takeMessage(), c.message);
      // Every byte but the four of "NEXT" must be taken: nothing past the end of the message is
      // consumed.
      EXPECT_EQ(out.used, c.bytes.size() - std::string("NEXT").size());
    }
  }
}

// Chunk extensions such as ";x=y" and trailer fields are dropped and the chunks rejoined. A body
// over the limit gives 413: for chunks, 8 + 8 = 16 bytes pass 10 at the second size line.
// Oversized heads and too many headers give 431, and a coding other than plain chunked gives 501.
// Any malformed framing gives 400, including a size of twenty hex digits, which is too big for a
// 64-bit integer.
INSTANTIATE_TEST_SUITE_P(
    Requests, Framing,
    testing::Values(
        FramingCase{"content_length", kHead + "Content-Length: 5\r\n\r\nhelloNEXT", 0,
                    kHead + "Content-Length: 5\r\n\r\nhello"},
        FramingCase{"chunked_decoded",
                    kHead + "Transfer-Encoding: chunked\r\n\r\n3;x=y\r\nhel\r\n2\r\nlo\r\n0\r\n"
                            "Trailer-Field: t\r\n\r\nNEXT",
                    0, kHead + "Content-Length: 5\r\n\r\nhello"},
        FramingCase{"post_without_length_is_empty", kHead + "\r\nNEXT", 0,
                    kHead + "Content-Length: 0\r\n\r\n"},
        FramingCase{"continue_header_not_handed_on",
                    kHead + "Expect: 100-continue\r\nContent-Length: 2\r\n\r\nokNEXT", 0,
                    kHead + "Content-Length: 2\r\n\r\nok"},
        FramingCase{"length_over_limit", kHead + "Content-Length: 11\r\n\r\n", 413, ""},
        FramingCase{"chunks_over_limit",
                    kHead + "Transfer-Encoding: chunked\r\n\r\n8\r\n12345678\r\n8\r\n", 413, ""},
        FramingCase{"huge_chunk_size",
                    kHead + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffffffff\r\n", 400, ""},
        FramingCase{"chunk_without_its_line_end",
                    kHead + "Transfer-Encoding: chunked\r\n\r\n2\r\nokX\r\n", 400, ""},
        FramingCase{"other_transfer_coding", kHead + "Transfer-Encoding: gzip, chunked\r\n\r\n",
                    501, ""},
        FramingCase{"length_and_coding",
                    kHead + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n", 400, ""},
        FramingCase{"lengths_that_differ", kHead + "Content-Length: 2\r\nContent-Length: 3\r\n\r\n",
                    400, ""},
        FramingCase{"length_not_a_number", kHead + "Content-Length: -1\r\n\r\n", 400, ""},
        FramingCase{"too_many_headers", kHead + "A: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\n\r\n", 431, ""},
        FramingCase{"head_too_long", kHead + "A: " + std::string(200, 'a') + "\r\n\r\n", 431, ""},
        FramingCase{"line_without_its_carriage_return", kHead + "A: 1\n\r\n", 400, ""},
        FramingCase{"folded_header", kHead + "A: 1\r\n 2\r\n\r\n", 400, ""},
        FramingCase{"header_without_name", kHead + ": 1\r\n\r\n", 400, ""},
        FramingCase{"blank_before_colon", kHead + "Host : evil\r\n\r\n", 400, ""},
        FramingCase{"carriage_return_inside", kHead + "A: 1\r2\r\n\r\n", 400, ""},
        FramingCase{"no_request_line", "\r\n\r\n", 400, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Fed the whole request at once, the framing takes only the head and stops before "abc", leaving
// the stage at Body so the head can be judged first. Header lookup ignores letter case and returns
// nullptr for an absent header.
TEST(Framing, StopsAtTheEndOfTheHeadSoThatItCanBeJudgedFirst) {
  RequestFraming framing(smallLimits());
  std::string bytes =
      "POST /mock HTTP/1.1\r\nHost: here\r\nOrigin: http://x\r\n"
      "Expect: 100-continue\r\nContent-Length: 3\r\n\r\nabc";
  std::size_t head = bytes.size() - 3;
  EXPECT_EQ(framing.feed(bytes), head);
  ASSERT_EQ(framing.stage(), Stage::Body);
  EXPECT_EQ(framing.head().method, "POST");
  ASSERT_NE(framing.head().find("origin"), nullptr);
  EXPECT_EQ(*framing.head().find("HOST"), "here");
  EXPECT_EQ(framing.head().find("Referer"), nullptr);
  EXPECT_TRUE(framing.expectsContinue());
  EXPECT_EQ(framing.feed(std::string_view(bytes).substr(head)), 3u);
  EXPECT_EQ(framing.stage(), Stage::Done);
}

// Each chunk is 7 + 65536 + 2 = 65545 bytes on the wire, and 16 chunks hold exactly the 1 MiB
// limit. The refusal must come by the seventeenth chunk, so no more than 17 chunks' worth of bytes
// is taken.
TEST(Framing, AChunkedBodyIsRefusedAtTheLimitWithoutReadingOn) {
  util::RequestLimits limits;
  limits.maxBodyBytes = 1024 * 1024;
  RequestFraming framing(limits);
  std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
  std::string bytes = kHead + "Transfer-Encoding: chunked\r\n\r\n";
  framing.feed(bytes);
  std::size_t taken = 0;
  for (int i = 0; i < 32 && framing.stage() == Stage::Body; ++i) taken += framing.feed(chunk);
  EXPECT_EQ(framing.stage(), Stage::Refused);
  EXPECT_EQ(framing.refusal(), 413);
  EXPECT_LE(taken, 17 * chunk.size());
}

}  // namespace
