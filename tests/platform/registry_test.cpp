/*
 * Tests readRegistryValue and writeRegistryValue against the store file from RegistryFile, where
 * each top-level name is a key path and its object holds that key's values. Reads give an empty
 * string whenever no string value can be had, and writes fail unless the key already exists.
 */
#include "platform/registry.h"

#include <nlohmann/json.hpp>

#include "common/log.h"
#include "registry_fixture.h"

namespace {

constexpr const char* kKey = "Software\\WOW6432Node\\orvek\\tymo";

class Registry : public RegistryFile {};

TEST_F(Registry, ReadsStringValuesAndTreatsEverythingElseAsEmpty) {
  // A 255-character value reads back whole, while a 256-character one reads as empty.
  std::string long_value(256, 'x');
  writeStore(R"({"Software\\WOW6432Node\\orvek\\tymo": {"deviceId": "D01", "isMaster": true,
               "limit": ")" +
             std::string(255, 'y') + R"(", "tooLong": ")" + long_value + R"("}})");
  EXPECT_EQ(platform::readRegistryValue(kKey, "deviceId"), "D01");
  EXPECT_EQ(platform::readRegistryValue(kKey, "limit"), std::string(255, 'y'));
  EXPECT_EQ(platform::readRegistryValue(kKey, "tooLong"), "");
  // A boolean is not a string, so it reads as empty like a missing value.
  EXPECT_EQ(platform::readRegistryValue(kKey, "isMaster"), "");  // not a string
  EXPECT_EQ(platform::readRegistryValue(kKey, "missing"), "");
  EXPECT_EQ(platform::readRegistryValue("Software\\Other", "deviceId"), "");
}

TEST_F(Registry, MissingStoreReadsEmptyAndRefusesWrites) {
  EXPECT_EQ(platform::readRegistryValue(kKey, "deviceId"), "");
  // Without a store the write fails and does not create the file.
  EXPECT_FALSE(platform::writeRegistryValue(kKey, "wxModel", "WX.exe"));
  EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(Registry, MalformedStoreReadsEmptyWithOneErrorLine) {
  struct Capture : LogSink {
    std::vector<int> levels;
    // Only the levels are kept, to count the error lines.
    void write(int level, std::wstring_view) override { levels.push_back(level); }
  } capture;
  writeStore("{ not json");
  setLogSink(&capture);
  EXPECT_EQ(platform::readRegistryValue(kKey, "deviceId"), "");
  // The settings are read value by value: the same broken store is told once.
  EXPECT_EQ(platform::readRegistryValue(kKey, "isMaster"), "");
  EXPECT_FALSE(platform::writeRegistryValue(kKey, "wxModel", "WX.exe"));
  // Three calls on the same broken store give one error line.
  EXPECT_EQ(capture.levels, std::vector<int>{kLogError});
  // Mended and broken again, it is told again.
  writeStore(R"({"Software\\WOW6432Node\\orvek\\tymo": {"deviceId": "D01"}})");
  EXPECT_EQ(platform::readRegistryValue(kKey, "deviceId"), "D01");
  writeStore("{ not json");
  EXPECT_EQ(platform::readRegistryValue(kKey, "deviceId"), "");
  setLogSink(nullptr);
  EXPECT_EQ(capture.levels, (std::vector<int>{kLogError, kLogError}));
}

TEST_F(Registry, WritesOnlyIntoAnExistingKeyAndKeepsTheRest) {
  writeStore(R"({"Software\\WOW6432Node\\orvek\\tymo": {"deviceId": "D01"}, "Other": {"a": "b"}})");
  EXPECT_TRUE(platform::writeRegistryValue(kKey, "wxModel", "wxsyx.exe"));
  // A key path absent from the store is refused rather than created.
  EXPECT_FALSE(platform::writeRegistryValue("Software\\Missing", "wxModel", "x"));

  nlohmann::json store = nlohmann::json::parse(readStore());
  // Comparing the whole store shows the new value was added and the other key left unchanged.
  EXPECT_EQ(store, nlohmann::json::parse(R"({"Software\\WOW6432Node\\orvek\\tymo":
      {"deviceId": "D01", "wxModel": "wxsyx.exe"}, "Other": {"a": "b"}})"));
  EXPECT_EQ(platform::readRegistryValue(kKey, "wxModel"), "wxsyx.exe");
}

}  // namespace
