/*
 * Checks LogEntries from outside: it keeps a bounded number of entries, oldest first, and cuts an
 * over-long message to kMaxMessageChars, with a note saying how many characters were left out.
 */
#include "host/log_entries.h"

#include <gtest/gtest.h>

TEST(LogEntries, KeepsOnlyTheMostRecentLinesOldestFirst) {
  LogEntries entries(3);
  for (int i = 1; i <= 5; ++i) entries.add({L"t", L"[成功]", std::to_wstring(i)});
  // With room for three and five entries added, the first two fall out, so kept holds 3, 4 and 5
  // in that order.
  std::vector<LogEntries::Entry> kept = entries.snapshot();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].message, L"3");
  EXPECT_EQ(kept[2].message, L"5");
  entries.clear();
  EXPECT_EQ(entries.size(), 0u);
}

TEST(LogEntries, KeepALongMessageCutWithANoteOfWhatWasLeftOut) {
  LogEntries entries;
  const std::wstring whole(LogEntries::kMaxMessageChars + 500, L'x');
  LogEntries::Entry kept = entries.add({L"t", L"[成功]", whole});
  EXPECT_EQ(kept.message, std::wstring(LogEntries::kMaxMessageChars, L'x') +
                              L"……（另有500字未显示，全文见日志文件）");
  EXPECT_EQ(entries.snapshot().front().message, kept.message);

  const std::wstring fits(LogEntries::kMaxMessageChars, L'y');
  EXPECT_EQ(entries.add({L"t", L"[成功]", fits}).message, fits);
}
