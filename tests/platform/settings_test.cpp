/*
 * Checks that readProxySettings starts from fixed defaults and that a value stored under the
 * installation's registry key replaces its default only when it can be used. An unusable value is
 * passed over and its default stays. Each test writes the key's values as JSON through writeStore,
 * which the RegistryFile fixture provides. With no store written, every default shows through.
 */
#include "platform/settings.h"

#include "registry_fixture.h"

namespace {

class Settings : public RegistryFile {};

TEST_F(Settings, DefaultsWithoutAnyValue) {
  platform::ProxySettings s = platform::readProxySettings();
  EXPECT_EQ(s.httpAddress, "127.0.0.1");
  EXPECT_EQ(s.httpPort, 1484);
  EXPECT_EQ(s.localServerPort, 8624);
  EXPECT_TRUE(s.corsOrigins.empty());
  EXPECT_TRUE(s.mockEnabled);
  EXPECT_TRUE(s.consoleEnabled);
  EXPECT_EQ(s.builtInAccount, "2222");
  EXPECT_EQ(s.builtInPassword, "583917");
  EXPECT_EQ(s.builtInTokenAlias, "fyke");
  EXPECT_EQ(s.sealSalt, "Gq4%tWn8Lp2Hs6Ry");
  EXPECT_EQ(s.sealSecret, "Wd9&fN4uYb!27qLs");
  EXPECT_EQ(s.sealIv, "Hp6ZrKy8QwE5!3%M");
  EXPECT_EQ(s.ansiCodePage, 936);
  EXPECT_EQ(s.signInScrambleOffsets.size(), 45u);
}

TEST_F(Settings, ValuesOverrideDefaultsAndUnusableOnesAreIgnored) {
  std::string offsets;
  // Builds 45 comma-separated numbers, each i % 7. That gives "0,1,2,3,4,5,6,0,1,…", so entry 8 is
  // 8 % 7 = 1, which the last check reads back.
  for (int i = 0; i < 45; ++i) offsets += (i ? "," : "") + std::to_string(i % 7);
  // corsOrigins is split on commas with blanks trimmed and the empty piece after the last comma
  // dropped, which leaves two origins. builtInPassword is absent, so it keeps its default.
  writeStore(R"({"Software\\WOW6432Node\\orvek\\tymo\\tolvane": {
      "httpAddress": "0.0.0.0", "httpPort": "8080", "localServerPort": "99999",
      "corsOrigins": "http://pos.local, https://a.b ,", "mockEnabled": "false",
      "consoleEnabled": "false", "builtInAccount": "9", "builtInTokenAlias": "alias", "ansiCodePage": "abc",
      "signInScrambleOffsets": ")" +
             offsets + R"("}})");
  platform::ProxySettings s = platform::readProxySettings();
  EXPECT_EQ(s.httpAddress, "0.0.0.0");
  EXPECT_EQ(s.httpPort, 8080);
  EXPECT_EQ(s.localServerPort, 8624);  // out of range
  EXPECT_EQ(s.corsOrigins, (std::vector<std::string>{"http://pos.local", "https://a.b"}));
  EXPECT_FALSE(s.mockEnabled);
  EXPECT_FALSE(s.consoleEnabled);
  EXPECT_EQ(s.builtInAccount, "9");
  EXPECT_EQ(s.builtInPassword, "583917");
  EXPECT_EQ(s.builtInTokenAlias, "alias");
  EXPECT_EQ(s.ansiCodePage, 936);  // not a number
  ASSERT_EQ(s.signInScrambleOffsets.size(), 45u);
  EXPECT_EQ(s.signInScrambleOffsets[8], 1);
}

// The offset table is taken only whole: "1,2,3" holds 3 entries where 45 are needed, so the table
// a default-constructed ProxySettings carries stays.
TEST_F(Settings, AnOffsetTableOfTheWrongLengthKeepsTheDefault) {
  writeStore(
      R"({"Software\\WOW6432Node\\orvek\\tymo\\tolvane": {"signInScrambleOffsets": "1,2,3"}})");
  EXPECT_EQ(platform::readProxySettings().signInScrambleOffsets,
            platform::ProxySettings().signInScrambleOffsets);
}

TEST_F(Settings, OnlyACodePageTheSystemCanConvertIsTaken) {
  // Each pair is the stored text and the page expected back. The two numbers the system cannot
  // convert fall back to the default 936.
  const std::pair<const char*, int> cases[] = {
      {"1252", 1252}, {"65001", 65001}, {"99999", 936}, {"12345", 936}};
  for (const auto& [value, expected] : cases) {
    // Each round writes the store anew with a single value, so the earlier case's value does not
    // linger.
    writeStore(R"({"Software\\WOW6432Node\\orvek\\tymo\\tolvane": {"ansiCodePage": ")" +
               std::string(value) + R"("}})");
    EXPECT_EQ(platform::readProxySettings().ansiCodePage, expected) << value;
  }
}

TEST_F(Settings, MockAndConsoleAreOffOnlyForExactlyFalse) {
  // Both "FALSE" in capitals and "no" leave the switches on, because only the exact lower-case
  // text turns them off.
  writeStore(R"({"Software\\WOW6432Node\\orvek\\tymo\\tolvane": {"mockEnabled": "FALSE",
      "consoleEnabled": "no"}})");
  EXPECT_TRUE(platform::readProxySettings().mockEnabled);
  EXPECT_TRUE(platform::readProxySettings().consoleEnabled);
}

}  // namespace
