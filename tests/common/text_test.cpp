/*
 * Checks conversions among the ANSI code page, UTF-8, wide text and filesystem paths. The round
 * trip runs each code page 936 sample both directly and through wide text, so both routes must
 * agree. Other tests fix the substitutions: U+FFFD for undecodable input and '?' for characters
 * the code page cannot hold. They also show that the code page is a process-wide setting.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace {

struct AnsiCase {
  const char* name;
  std::string ansi;  // bytes in code page 936
  std::string utf8;
};

class AnsiRoundTrip : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiRoundTrip, ConvertsBothWays) {
  const AnsiCase& c = GetParam();
  EXPECT_EQ(ansiToUtf8(c.ansi), c.utf8);
  EXPECT_EQ(utf8ToAnsi(c.utf8), c.ansi);
  // Going through wide text must give the same bytes as the direct conversion, in both directions.
  EXPECT_EQ(wideToUtf8(ansiToWide(c.ansi)), c.utf8);
  EXPECT_EQ(wideToAnsi(utf8ToWide(c.utf8)), c.ansi);
}

INSTANTIATE_TEST_SUITE_P(CodePage936, AnsiRoundTrip,
                         ::testing::Values(AnsiCase{"empty", "", ""},
                                           AnsiCase{"ascii", "DC   001", "DC   001"},
                                           AnsiCase{"chinese", "\xB5\xE3\xB2\xCB", "点菜"},
                                           AnsiCase{"mixed",
                                                    "A\xB2\xCB"
                                                    "1",
                                                    "A菜1"},
                                           AnsiCase{"fullwidth_punctuation", "\xA3\xBB", "；"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Text, InvalidAnsiBytesBecomeReplacementCharacters) {
  // 0xFF never starts a character in 936; a lead byte at the very end has no
  // trail byte.
  EXPECT_EQ(ansiToUtf8("a\xFF"
                       "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(ansiToUtf8("ab\xB5"), "ab\xEF\xBF\xBD");
}

TEST(Text, CharactersTheCodePageCannotHoldBecomeQuestionMarks) {
  EXPECT_EQ(utf8ToAnsi("a\xF0\x9F\x98\x80"
                       "b"),
            "a?b");                                              // U+1F600
  EXPECT_EQ(utf8ToAnsi("\xD7\x90 \xE7\x82\xB9"), "? \xB5\xE3");  // Hebrew alef, then 点
}

TEST(Text, InvalidUtf8BecomesReplacementCharacters) {
  // The two bytes of the overlong form each become their own replacement character.
  EXPECT_EQ(wideToUtf8(utf8ToWide("a\xC0\xAF"
                                  "b")),
            "a\xEF\xBF\xBD\xEF\xBF\xBD"
            "b");                                                 // overlong
  EXPECT_EQ(wideToUtf8(utf8ToWide("\xE7\x82")), "\xEF\xBF\xBD");  // truncated
  // The three bytes of an encoded surrogate are each replaced, giving three U+FFFD.
  EXPECT_EQ(wideToUtf8(utf8ToWide("\xED\xA0\x80")),
            "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
}

TEST(Text, CharactersOutsideTheBasicPlaneSurviveWideText) {
  std::string emoji = "\xF0\x9F\x98\x80";
  // A four-byte UTF-8 character must come back unchanged after passing through wide text.
  EXPECT_EQ(wideToUtf8(utf8ToWide(emoji)), emoji);
}

TEST(Text, CodePageIsASetting) {
  // The setting is global, so the test puts 936 back before it ends; the other tests here rely on
  // it.
  setAnsiCodePage(1252);
  EXPECT_EQ(ansiToUtf8("caf\xE9"), "café");
  setAnsiCodePage(936);
  EXPECT_EQ(ansiCodePage(), 936);
}

TEST(Text, PathsKeepTheirCharacters) {
  std::filesystem::path p = utf8ToPath("TXT/菜品.txt");
  EXPECT_EQ(pathToUtf8(p), "TXT/菜品.txt");
  EXPECT_EQ(pathToWide(p), L"TXT/菜品.txt");
}

}  // namespace
