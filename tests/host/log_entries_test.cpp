#include "host/log_entries.h"

#include <gtest/gtest.h>

TEST(LogEntries, KeepsOnlyTheMostRecentLinesOldestFirst) {
  LogEntries entries(3);
  for (int i = 1; i <= 5; ++i) entries.add({L"t", L"[成功]", std::to_wstring(i)});
  std::vector<LogEntries::Entry> kept = entries.snapshot();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].message, L"3");
  EXPECT_EQ(kept[2].message, L"5");
  entries.clear();
  EXPECT_EQ(entries.size(), 0u);
}
