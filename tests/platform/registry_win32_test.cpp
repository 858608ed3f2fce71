// The system's registry, as the installation keeps it: what the proxy reads
// and writes when no TOLVANE_REGISTRY file stands in for it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/program.h"
#include "platform/registry.h"

namespace {

constexpr REGSAM kView = KEY_WOW64_32KEY;
constexpr const char* kParent = "Software\\WOW6432Node\\orvek";

// Each test has a key of its own beside the installation's, so that tests
// running at the same time in other processes do not meet; the test creates
// it as the installation's tools would, and it is removed afterwards.
class SystemRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", "");
    name_ = std::string("test-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    key_ = std::string(kParent) + "\\" + name_;
    clear();
  }
  void TearDown() override { clear(); }

  void clear() {
    HKEY parent = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kParent, 0, KEY_ALL_ACCESS | kView, &parent) ==
        ERROR_SUCCESS) {
      ::RegDeleteTreeA(parent, name_.c_str());
      ::RegCloseKey(parent);
    }
  }

  HKEY createKey() {
    HKEY key = nullptr;
    EXPECT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key_.c_str(), 0, nullptr, 0, KEY_WRITE | kView,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
  static void setString(HKEY key, const char* name, const std::string& text) {
    ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1));
  }

  std::string name_;
  std::string key_;
};

TEST_F(SystemRegistry, ReadsValuesOfUpTo255BytesWhateverTheirType) {
  HKEY key = createKey();
  setString(key, "deviceId", "D01");
  setString(key, "limit", std::string(255, 'y'));
  setString(key, "tooLong", std::string(256, 'x'));
  DWORD one = 1;
  ::RegSetValueExA(key, "isMaster", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  ::RegCloseKey(key);

  EXPECT_EQ(platform::readRegistryValue(key_, "deviceId"), "D01");
  EXPECT_EQ(platform::readRegistryValue(key_, "limit"), std::string(255, 'y'));
  EXPECT_EQ(platform::readRegistryValue(key_, "tooLong"), "");
  EXPECT_EQ(platform::readRegistryValue(key_, "missing"), "");
  EXPECT_EQ(platform::readRegistryValue(key_ + "\\none", "deviceId"), "");
  // The bytes up to the first zero are the text, whatever the value's type.
  EXPECT_EQ(platform::readRegistryValue(key_, "isMaster"), "\x01");
}

TEST_F(SystemRegistry, WritesOnlyIntoAnExistingKeyAndKeepsTheRest) {
  HKEY key = createKey();
  setString(key, "deviceId", "D01");
  ::RegCloseKey(key);

  EXPECT_TRUE(platform::writeRegistryValue(key_, "wxModel", "wxsyx.exe"));
  EXPECT_EQ(platform::readRegistryValue(key_, "wxModel"), "wxsyx.exe");
  EXPECT_EQ(platform::readRegistryValue(key_, "deviceId"), "D01");

  std::string missing = key_ + "\\missing";
  EXPECT_FALSE(platform::writeRegistryValue(missing, "wxModel", "x"));
  HKEY never = nullptr;
  EXPECT_NE(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, missing.c_str(), 0, KEY_READ | kView, &never),
            ERROR_SUCCESS);
}

}  // namespace
