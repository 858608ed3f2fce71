// The system's registry, as the installation keeps it. The store's file form
// has tests of its own on the other platforms.
#include "platform/registry.h"
#include "registry_fixture.h"

namespace {

constexpr const char* kKey = "Software\\WOW6432Node\\orvek\\tymo";

class Registry : public RegistryFile {};

TEST_F(Registry, ReadsValuesOfUpTo255BytesAndNothingElse) {
  writeStore(R"({"Software\\WOW6432Node\\orvek\\tymo": {"deviceId": "D01", "isMaster": 1,
               "limit": ")" +
             std::string(255, 'y') + R"(", "tooLong": ")" + std::string(256, 'x') + R"("}})");
  EXPECT_EQ(platform::readRegistryValue(kKey, "deviceId"), "D01");
  EXPECT_EQ(platform::readRegistryValue(kKey, "limit"), std::string(255, 'y'));
  EXPECT_EQ(platform::readRegistryValue(kKey, "tooLong"), "");
  EXPECT_EQ(platform::readRegistryValue(kKey, "missing"), "");
  EXPECT_EQ(platform::readRegistryValue("Software\\WOW6432Node\\orvek\\none", "deviceId"), "");
  // The value's type is not looked at: its bytes up to the first zero are read.
  EXPECT_EQ(platform::readRegistryValue(kKey, "isMaster"), "\x01");
}

TEST_F(Registry, WritesOnlyIntoAnExistingKeyAndKeepsTheRest) {
  writeStore(R"({"Software\\WOW6432Node\\orvek\\tymo": {"deviceId": "D01"}})");
  EXPECT_TRUE(platform::writeRegistryValue(kKey, "wxModel", "wxsyx.exe"));
  EXPECT_EQ(platform::readRegistryValue(kKey, "wxModel"), "wxsyx.exe");
  EXPECT_EQ(platform::readRegistryValue(kKey, "deviceId"), "D01");

  const char* missing = "Software\\WOW6432Node\\orvek\\missing";
  EXPECT_FALSE(platform::writeRegistryValue(missing, "wxModel", "x"));
  EXPECT_EQ(platform::readRegistryValue(missing, "wxModel"), "");
}

}  // namespace
