/*
 * Tests the shop and device export: the code rule, the hotel, base-station and ordering-machine
 * tables, the request files T<id>.TXT, and the base-station model choice. That choice sets a
 * global row layout and records the program name in a registry value. The registry is redirected
 * to a JSON file through an environment variable, and the layout is restored to WX after each
 * test.
 */
#include "basedata/export/shop_export.h"

#include <fstream>

#include "basedata/txt_rows.h"
#include "common/text.h"
#include "export_fixture.h"
#include "platform/program.h"
#include "platform/registry.h"

namespace {

using Shop = ExportTest;

TEST(CodeRule, IsExactLengthAndDigitsOnly) {
  EXPECT_TRUE(passesCodeRule("0001", 4));
  EXPECT_FALSE(passesCodeRule("001", 4));
  EXPECT_FALSE(passesCodeRule("00A1", 4));
  EXPECT_FALSE(passesCodeRule(" 001", 4));
  // An empty code fails even when only one character is required.
  EXPECT_FALSE(passesCodeRule("", 0 + 1));
  // These are Arabic-Indic digits, several UTF-8 bytes each, and are rejected both as non-ASCII
  // and for their byte length.
  EXPECT_FALSE(passesCodeRule("١٢", 2));  // non-ASCII digits
}

TEST_F(Shop, MissingConfigurationIsReportedAndWritesNothing) {
  // With no shop name, stations or ordering machines, each is reported once and none of the three
  // tables is created.
  exportShopAndDevices(UpdateBaseDataRequest{}, messages_);
  EXPECT_EQ(lines(messages_),
            (std::vector<std::string>{"0|门店名称配置缺失，请检测", "0|基站配置缺失，请检测",
                                      "0|点菜机配置缺失，请检测"}));
  EXPECT_FALSE(hasTable("酒店名称.TXT"));
  EXPECT_FALSE(hasTable("基站.TXT"));
  EXPECT_FALSE(hasTable("点菜机.TXT"));
}

TEST_F(Shop, WritesTheTablesListsBadNumbersAndEnsuresRequestFiles) {
  UpdateBaseDataRequest request;
  request.shopName = "好味道";
  request.baseStationList = {{"1", "COM3"}, {"10", "COM4"}, {"../x", "COM5"}};
  // The ordering machine number must be three digits, so "002" passes the length check but is
  // still listed; only "001" is written, along with its station "1".
  request.orderingMachineList = {{"", "1", "001"}, {"", "12", "002"}, {"", "2", "03"}};
  exportShopAndDevices(request, messages_);

  EXPECT_EQ(
      lines(messages_),
      (std::vector<std::string>{
          "0|以下基站编号配置不正确（需要是长度为1位的数字），无法下载到基站：\n10；../x；",
          "0|以下点菜机编号配置不正确（需要是长度为3位的数字），无法下载到基站：\n002；03；"}));
  // The shop name is padded to 20 bytes: "好味道" takes 6 ANSI bytes plus 14 spaces.
  EXPECT_EQ(table("酒店名称.TXT"), utf8ToAnsi("好味道") + std::string(14, ' ') + "\r\n");
  EXPECT_EQ(table("基站.TXT"), "1 COM3\r\n");
  EXPECT_EQ(table("点菜机.TXT"), "001 1\r\n");
  // A request file is made for station "10" even though it fails the one-digit rule, but none for
  // "../x".
  EXPECT_TRUE(std::filesystem::exists(folder_ / "TXT" / "T1.TXT"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "TXT" / "T10.TXT"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "x.TXT"));  // never outside the TXT folder
}

TEST_F(Shop, AnExistingRequestFileIsLeftAlone) {
  // The existing header must survive, so ensureRequestFile only creates missing files.
  std::ofstream(folder_ / "TXT" / "T2.TXT") << "DC   001\r\n";
  ensureRequestFile("2");
  std::ifstream in(folder_ / "TXT" / "T2.TXT");
  std::string header;
  std::getline(in, header);
  EXPECT_EQ(header, "DC   001\r");
}

// Every id gets its request file unless it could name something other than
// a file inside the TXT folder, or Windows could not create it.
TEST_F(Shop, RequestFilesForEveryPlainId) {
  for (const char* id : {"A", "3", "01", "站", "a b", "x.y"}) {
    ensureRequestFile(id);
    EXPECT_TRUE(
        std::filesystem::exists(folder_ / "TXT" / utf8ToPath(std::string("T") + id + ".TXT")))
        << id;
  }
  // Rejected names include path separators, drive prefixes, control characters, the characters
  // Windows forbids, and names ending in a dot or space, which Windows would silently trim.
  for (const char* id : {"", ".", "..", "../x", "a/b", "a\\b", "C:x", "a\tb", "a\nb", "a<b", "a>b",
                         "a\"b", "a|b", "a?b", "a*b", "ab.", "ab "}) {
    EXPECT_FALSE(isPlainFileName(id)) << id;
  }
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::recursive_directory_iterator(folder_)) {
    ++files;
  }
  // The directory entry count is taken before and after these rejected ids to show that no file or
  // folder appeared anywhere under the test folder.
  for (const char* id : {"../y", "a/b", "ab."}) ensureRequestFile(id);
  std::size_t after = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::recursive_directory_iterator(folder_)) {
    ++after;
  }
  EXPECT_EQ(after, files);
}

class StationModel : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    registry_ = folder_ / "registry.json";
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", registry_.string());
  }
  void TearDown() override {
    // Both the layout and the registry redirection outlive a test, so they are reset before the
    // fixture folder is removed.
    setStationLayout(StationLayout::WX);
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", "");
    ExportTest::TearDown();
  }
  std::filesystem::path registry_;
};

TEST_F(StationModel, SyxSelectsTheWxsyxLayoutAndRecordsItInAnExistingKey) {
  std::ofstream(registry_) << R"({"Software\\WOW6432Node\\orvek\\tymo": {"deviceId": "D1"}})";
  UpdateBaseDataRequest request;
  request.baseStationModel = "SYX";
  request.orderingMachineList = {{"", "2", "001"}};
  exportShopAndDevices(request, messages_);
  EXPECT_EQ(stationLayout(), StationLayout::Wxsyx);
  // The value is written because the installation key already exists in the redirected registry
  // file.
  EXPECT_EQ(platform::readRegistryValue(platform::kInstallationKey, "wxModel"), "wxsyx.exe");
  EXPECT_EQ(table("点菜机.TXT"), "0012\r\n");

  // The model match is case-sensitive: lowercase "syx" does not select wxsyx and sets the value
  // back to WX.exe.
  request.baseStationModel = "syx";
  exportShopAndDevices(request, messages_);
  EXPECT_EQ(stationLayout(), StationLayout::WX);
  EXPECT_EQ(platform::readRegistryValue(platform::kInstallationKey, "wxModel"), "WX.exe");
}

TEST_F(StationModel, AMissingKeyIsNotCreated) {
  std::ofstream(registry_) << R"({"Other": {}})";
  UpdateBaseDataRequest request;
  request.baseStationModel = "SYX";
  exportShopAndDevices(request, messages_);
  // The installation key is absent here, so no value is written and the read returns an empty
  // string.
  EXPECT_EQ(platform::readRegistryValue(platform::kInstallationKey, "wxModel"), "");
}

}  // namespace
