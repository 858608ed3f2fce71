/*
 * Checks that errorLinesOf cuts a message into lines of at most ten UTF-8 characters, counting
 * characters rather than bytes or display widths. It also checks that a response's error lines
 * follow the lines writeFailure already wrote, in code page 936.
 */
#include "operations/error_lines.h"

#include <gtest/gtest.h>

#include "exchange/exchange_fixture.h"

namespace {

struct SplitCase {
  std::string name;
  std::string message;
  std::vector<std::string> lines;
};

// gtest prints each case by its name field in place of its raw strings.
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.name;
}

class ErrorLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(ErrorLines, AreTenCharactersEach) {
  EXPECT_EQ(errorLinesOf(GetParam().message), GetParam().lines);
}

// MixedWidths shows the count is by character: 桌台A12不存在，请 is ten characters, wide or not, leaving
// 重试! for the second line.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorLines,
    ::testing::Values(SplitCase{"Empty", "", {}},
                      SplitCase{"TwentyFiveChinese",
                                "一二三四五六七八九十甲乙丙丁戊己庚辛壬癸子丑寅卯辰",
                                {"一二三四五六七八九十", "甲乙丙丁戊己庚辛壬癸", "子丑寅卯辰"}},
                      SplitCase{"ExactlyTen", "0123456789", {"0123456789"}},
                      SplitCase{
                          "MixedWidths", "桌台A12不存在，请重试!", {"桌台A12不存在，请", "重试!"}},
                      SplitCase{"FourByteCharacters", "😀😀😀😀😀😀😀😀😀😀😀", {"😀😀😀😀😀😀😀😀😀😀", "😀"}},
                      // Bytes no character begins with are left out, and a character cut
                      // short ends where its continuation bytes do.
                      SplitCase{"StrayBytes",
                                "\x80\xBF"
                                "ab\xFF"
                                "c\xE4\xB8"
                                "d",
                                {"abc\xE4\xB8"
                                 "d"}},
                      SplitCase{"OnlyStrayBytes", "\x80\x80\xFE", {}}),
    [](const auto& info) { return info.param.name; });

TEST(ErrorLinesInAResponse, FollowTheHandlersOwnLineAndAnEmptyMessageAddsNone) {
  // With code page 936 the expected lines are the GBK bytes of each string, each ending in CRLF.
  // The eleven-character message splits ten and one, and the empty message adds nothing.
  setAnsiCodePage(936);
  TxtResponse response(1);
  response.setHeader("DC  ", "001");
  writeFailure(response, "点菜失败", "一二三四五六七八九十甲");
  writeErrorLines(response, "");
  EXPECT_EQ(response.content(), "DC   001\r\n" + gbk("点菜失败") + "\r\n" +
                                    gbk("一二三四五六七八九十") + "\r\n" + gbk("甲") + "\r\n");
}

}  // namespace
