/*
 * Checks TxtEncoder, which fits UTF-8 text into a fixed byte width. Flag bits choose padding,
 * upper case and conversion to code page 936. The file also covers the amount and flag encoders
 * and ansiCutLength, which finds where a byte cut may fall. The parameterised cases check both the
 * bytes and their count, and convert the expected text with gbk only when ToAnsi is set, so every
 * case can be written as readable UTF-8.
 */
#include "exchange/txt_encoder.h"

#include <gtest/gtest.h>

#include "exchange_fixture.h"

namespace {

// One encode call and its expected output; the byte count is checked separately so a width error
// shows even when the text looks right.
struct EncodeCase {
  std::string text;  // UTF-8
  int width;
  unsigned flags;
  std::string expected;  // UTF-8 of the expected code page 936 bytes
  std::size_t bytes;     // length of the result in bytes
};

// Gives gtest a short readable name for a failing case instead of a byte dump of the struct.
void PrintTo(const EncodeCase& c, std::ostream* os) {
  *os << '"' << c.text << "\" width " << c.width << " flags " << c.flags;
}

class Encoding : public TxtFolderTest, public ::testing::WithParamInterface<EncodeCase> {};

TEST_P(Encoding, FitsTheText) {
  const EncodeCase& c = GetParam();
  TxtEncoder encoder;
  std::string out = encoder.encode(c.text, c.width, c.flags);
  // Without ToAnsi the result stays UTF-8, so the expected text is compared as written.
  EXPECT_EQ(out, (c.flags & ToAnsi) ? gbk(c.expected) : c.expected);
  EXPECT_EQ(out.size(), c.bytes);
}

// Zero padding wins over right space padding, and text longer than the width is cut whatever the
// flags. A width of zero or below gives an empty string. A double-byte character that would
// straddle the width is dropped before any padding: "a大" at width 2 keeps only "a", one byte, and
// a pad flag brings it back to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, Encoding,
    ::testing::Values(
        EncodeCase{"7", 3, PadZeroLeft, "007", 3}, EncodeCase{"7", 3, PadSpaceLeft, "  7", 3},
        EncodeCase{"7", 3, PadSpaceRight, "7  ", 3},
        EncodeCase{"7", 3, PadZeroLeft | PadSpaceRight, "007", 3},  // zeros first, then full
        EncodeCase{"7", 3, PadSpaceLeft | PadSpaceRight, "  7", 3},
        EncodeCase{"abcdef", 3, 0, "abc", 3}, EncodeCase{"abcdef", 3, PadZeroLeft, "abc", 3},
        EncodeCase{"ab", 5, 0, "ab", 2},  // no pad flag: stays short
        EncodeCase{"gbjd", 10, UpperCase | PadSpaceRight, "GBJD      ", 10},
        EncodeCase{"aZ9-é", 10, UpperCase, "AZ9-é", 6},  // only a to z change
        EncodeCase{"", 4, PadSpaceRight, "    ", 4}, EncodeCase{"", 3, PadZeroLeft, "000", 3},
        EncodeCase{"abc", 0, PadSpaceRight, "", 0}, EncodeCase{"abc", -2, PadZeroLeft, "", 0},
        EncodeCase{"大厅", 8, ToAnsi, "大厅", 4},
        EncodeCase{"大厅", 8, ToAnsi | PadSpaceRight, "大厅    ", 8},
        EncodeCase{"不支持，请POS端操作", 20, ToAnsi, "不支持，请POS端操作", 19},
        EncodeCase{"一二三四五六七八九十壹贰", 20, ToAnsi, "一二三四五六七八九十", 20},
        // Departure 10: the cut stops before a double-byte character...
        EncodeCase{"a大", 2, ToAnsi, "a", 1},
        EncodeCase{"一二三四五六", 11, ToAnsi, "一二三四五", 10},
        // ... and a field with a pad flag is padded back to its width.
        EncodeCase{"a大", 2, ToAnsi | PadSpaceRight, "a ", 2},
        EncodeCase{"a大", 2, ToAnsi | PadSpaceLeft, " a", 2},
        EncodeCase{"a大", 2, ToAnsi | PadZeroLeft, "0a", 2},
        EncodeCase{"ab大", 5, ToAnsi | UpperCase, "AB大", 4}));

// Bytes already in code page 936 are cut on character bounds without ToAnsi: "大厅4" is 5 bytes and
// the next character would make 7, so width 6 stops at 5 and PadSpaceRight adds one blank; width 8
// takes 7 bytes.
TEST_F(TxtFolderTest, CutsAnsiTextThatIsAlreadyConverted) {
  TxtEncoder encoder;
  EXPECT_EQ(encoder.encode(gbk("大厅4人台"), 6, 0), gbk("大厅4"));
  EXPECT_EQ(encoder.encode(gbk("大厅4人台"), 6, PadSpaceRight), gbk("大厅4") + " ");
  EXPECT_EQ(encoder.encode(gbk("大厅4人台"), 8, 0), gbk("大厅4人"));
}

// The amount is always nine bytes, right-aligned with two decimals; a longer number loses bytes
// from the right, so 1234567.891 becomes "1234567.8", and 0.005 shows as 0.01.
TEST(EncodeAmount, TwoDecimalsRightAlignedInNineBytes) {
  TxtEncoder encoder;
  EXPECT_EQ(encoder.encodeAmount(12.5), "    12.50");
  EXPECT_EQ(encoder.encodeAmount(1234567.891), "1234567.8");
  EXPECT_EQ(encoder.encodeAmount(0), "     0.00");
  EXPECT_EQ(encoder.encodeAmount(-3), "    -3.00");
  EXPECT_EQ(encoder.encodeAmount(28), "    28.00");
  EXPECT_EQ(encoder.encodeAmount(0.005), "     0.01");
  EXPECT_EQ(encoder.encodeAmount(1e300).size(), 9u);
}

TEST(EncodeFlag, OneOrZero) {
  TxtEncoder encoder;
  EXPECT_EQ(encoder.encodeFlag(true), "1");
  EXPECT_EQ(encoder.encodeFlag(false), "0");
}

// ansiCutLength returns how many leading bytes fit in the width without splitting a character of
// the given code page; the lead-byte rules differ between the pages tested.
TEST(AnsiCut, FollowsTheCodePagesCharacters) {
  EXPECT_EQ(ansiCutLength("ab", 5, 936), 2u);
  EXPECT_EQ(ansiCutLength("a\xB4\xF3", 2, 936), 1u);
  EXPECT_EQ(ansiCutLength("a\x80z", 2, 936), 2u);  // 0x80 is a single byte in 936
  EXPECT_EQ(ansiCutLength("a\x82\xA0", 2, 932), 1u);
  EXPECT_EQ(ansiCutLength("a\xB1z", 2, 932), 2u);  // half-width katakana
  EXPECT_EQ(ansiCutLength("a\xE5\xA4\xA7", 3, 65001), 1u);
  EXPECT_EQ(ansiCutLength("a\xE9z", 2, 1252), 2u);
}

}  // namespace
