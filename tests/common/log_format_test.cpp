/*
 * Tests logfmt::format, which fills printf-style wide format strings from typed arguments. Also
 * tests writeLog, which formats a message and passes it, with its level, to whatever sink
 * setLogSink installed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/log.h"

namespace {

TEST(LogFormat, FillsTheTextsFormats) {
  std::wstring path = L"/srv/TXT/T3.TXT";
  EXPECT_EQ(logfmt::format(L"打开基站[%d]请求文件成功，路径[%s]", 3, path),
            L"打开基站[3]请求文件成功，路径[/srv/TXT/T3.TXT]");
  EXPECT_EQ(
      logfmt::format(L"%s %u %u %s%s %s", L"t", 4120u, std::uint32_t{5236}, L"", L"[成功]", L"m"),
      L"t 4120 5236 [成功] m");
}

TEST(LogFormat, ReadsNarrowTextAsUtf8) {
  std::string name = "点菜";
  // A std::string and a narrow literal are both decoded as UTF-8 before substitution.
  EXPECT_EQ(logfmt::format(L"[%s][%s]", name, "ok"), L"[点菜][ok]");
}

TEST(LogFormat, HonoursWidthsFlagsAndPercent) {
  EXPECT_EQ(logfmt::format(L"%02d:%03d", 5, 42), L"05:042");
  // %x gives lower-case hex, and a uint16_t is widened: 0x1F under %04x is "001f".
  EXPECT_EQ(logfmt::format(L"%08x%04x", 0xABCu, std::uint16_t{0x1F}), L"00000abc001f");
  EXPECT_EQ(logfmt::format(L"%u", -1), L"4294967295");  // as printf reads an int
  EXPECT_EQ(logfmt::format(L"[%-4s][%4s][%.2s]", L"ab", L"ab", L"abcdef"), L"[ab  ][  ab][ab]");
  EXPECT_EQ(logfmt::format(L"100%% %lld", 7LL), L"100% 7");
  EXPECT_EQ(logfmt::format(L"%.2f", 1.5), L"1.50");
}

TEST(LogFormat, ReachesTheInstalledSinkOnly) {
  struct Capture : LogSink {
    std::vector<std::pair<int, std::wstring>> lines;
    void write(int level, std::wstring_view message) override {
      lines.emplace_back(level, message);
    }
  } capture;
  // No sink is installed yet, so this message is dropped.
  writeLog(kLogSuccess, L"dropped %d", 1);
  setLogSink(&capture);
  writeLog(kLogError, L"kept %s", L"x");
  // capture is a local, so the sink is cleared before it goes out of scope.
  setLogSink(nullptr);
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_EQ(capture.lines[0].first, kLogError);
  EXPECT_EQ(capture.lines[0].second, L"kept x");
}

}  // namespace
