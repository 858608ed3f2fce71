/*
 * Runs the base-data export against the sample shop fixture's local server. updateBaseData signs
 * in and fetches tables, dish categories, cooking methods, dishes and return reasons, reporting
 * each check as a level and text message. It writes the TXT tables into the folder and replaces
 * the catalogue cache and its config.json. The Export tests check messages, files and cache for
 * good and refused fetches. ExportBesideRequests uses a second thread to show that a reader
 * holding the processor's lock sees the whole old catalogue or the whole new one, never a mix.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "basedata/txt_rows.h"
#include "screen.h"
#include "support/log_capture.h"
#include "support/sample_shop_fixture.h"

namespace {

// Adds sign-in, a sample request and log checks on top of the sample shop fixture.
class Export : public SampleShopTest {
 protected:
  void SetUp() override {
    SampleShopTest::SetUp();
    // Routes log output into capture_, in place of the sink the TXT folder fixture installed, so
    // logged() sees the export's lines.
    setLogSink(&capture_);  // the TXT folder fixture installs a sink of its own
  }
  void TearDown() override {
    // Restores the WX layout after each test, so a test that changes it does not affect the next.
    setStationLayout(StationLayout::WX);
    SampleShopTest::TearDown();
  }

  // Signs in with the fixture's admin account; a failed sign-in fails the test and returns an
  // empty token.
  std::string adminToken() {
    LSTcpResponse<LoginData> answer;
    EXPECT_TRUE(processor_->agent()->login("2222", "583917", answer) && answer.success);
    return answer.data.token;
  }

  // Two stations and two ordering machines; each machine becomes a 点菜机.TXT line of machine number,
  // blank and station, as "001 1".
  UpdateBaseDataRequest sampleRequest(const std::string& token) {
    UpdateBaseDataRequest request;
    request.shopName = "好味道";
    request.baseStationModel = "WX";
    request.baseStationList = {{"1", "COM3"}, {"2", "COM4"}};
    request.orderingMachineList = {{"d1", "1", "001"}, {"d2", "2", "002"}};
    request.adminToken = token;
    return request;
  }

  // Flattens messages to "level|content" so a whole run compares as one vector.
  std::vector<std::string> messageLines(const UpdateBaseDataResponse& response) {
    std::vector<std::string> lines;
    for (const BaseDataMessage& m : response.data)
      lines.push_back(std::to_string(m.level) + "|" + m.content);
    return lines;
  }

  // True only when a captured line matches both the level and the whole text.
  bool logged(int level, const std::wstring& text) const {
    for (const LogCapture::Line& line : capture_.lines()) {
      if (line.level == level && line.text == text) return true;
    }
    return false;
  }

  LogCapture capture_;
};

// Every message the sample shop's data produces, in order. Level 2 lines give counts fetched,
// level 0 lines list rejected items after a newline, each ended by "；", and the single level 1
// line names a cooking method ignored inside a dish.
const std::vector<std::string> kSampleShopMessages = {
    "2|成功获取9条桌台数据",
    "0|"
    "以下桌台编码配置不正确（需要是长度为4位的数字），无法下载到基站：\n外卖台；露台1号；露台2号；",
    "2|成功获取6条菜品类别数据",
    "0|以下菜品类别编码配置不正确（需要是长度为2位的数字），无法下载到基站：\n海鲜；",
    "0|以下菜品类别编码配置重复，无法下载到基站：\n时令；",
    "2|成功获取5条客户要求（做法）数据",
    "0|以下菜品做法编码配置不正确（需要是长度为3位的数字），无法下载到基站：\n微甜；打包；",
    "0|以下菜品做法编码配置重复，无法下载到基站：\n干煸；",
    "1|菜品【鱼香肉丝】中发现无效做法【微甜】（未配置做法自定义编号），已忽略下发该做法信息",
    "2|成功获取9条单品菜数据",
    "2|成功获取2条套餐菜数据",
    "0|点菜机不支持必选做法，以下菜品已被过滤：\n清蒸鲈鱼；",
    "0|点菜机不支持称重菜，以下菜品已被过滤：\n基围虾；",
    "0|点菜机不支持非固定套餐菜，以下菜品已被过滤：\n商务套餐；",
    "0|点菜机不支持多规格菜，以下菜品已被过滤：\n可乐；厨师推荐；",
    "0|以下单品菜未找到分类信息，已被过滤：\n时令野菜；蒜蓉生蚝；",
    "0|以下单品菜编码配置不正确（需要是长度为5位的数字），无法下载到基站：\n干锅花菜；",
    "0|以下套餐菜编码配置不正确（需要是长度为2位的数字），无法下载到基站：\n家庭套餐；",
    "0|以下套餐菜子菜编码配置不正确（需要是长度为5位的数字），无法下载到基站：\n招牌套餐[清蒸鲈鱼]"
    "；",
    "2|成功获取3条退菜理由数据",
    "0|以下退菜理由编码配置不正确（需要是长度为2位的数字），无法下载到基站：\n点错菜；",
};

// The sample shop has rejected items, so success is false while errorMsg stays empty; check
// findings go only into data.
TEST_F(Export, TheSampleShopExportsWithEveryCheckMessage) {
  UpdateBaseDataResponse response;
  processor_->updateBaseData(sampleRequest(adminToken()), response);
  EXPECT_EQ(messageLines(response), kSampleShopMessages);
  EXPECT_FALSE(response.success);
  EXPECT_EQ(response.errorMsg, "");

  for (const char* table :
       {"酒店名称.TXT", "基站.TXT", "点菜机.TXT", "包房名称表.TXT", "菜品类别表.TXT",
        "客户要求表.TXT", "菜品表.TXT", "菜品套餐表.TXT", "菜品套餐内容表.TXT", "退菜理由表.TXT"}) {
    // utf8ToPath turns the UTF-8 table name into a path the platform can open.
    EXPECT_TRUE(std::filesystem::exists(folder_ / utf8ToPath(table))) << table;
  }
  EXPECT_EQ(readFile("点菜机.TXT"), "001 1\r\n002 2\r\n");
  // The station software's download window takes every table.
  for (const std::string& line : station::checkBaseDataTables(folder_)) {
    EXPECT_EQ(line.substr(line.size() - 3), " ok") << line;
  }

  // The cache holds what was exported and is on disk.
  CatalogueCache& cache = processor_->cache();
  EXPECT_EQ(cache.size<TableInfoDTO>(), 9u);
  // 9 single dishes and 2 set meals make 11 entries.
  EXPECT_EQ(cache.size<DishInfoDTO>(), 11u);  // single dishes and set meals share the bucket
  EXPECT_EQ(cache.size<ComboDishRule>(), 2u);
  // The cache is saved as config/config.json beside the TXT folder.
  std::ifstream file(folder_.parent_path() / "config" / "config.json");
  nlohmann::json saved = nlohmann::json::parse(file);
  EXPECT_EQ(saved["table_info"].size(), 9u);
  EXPECT_EQ(saved["cooking_method"].size(), 5u);
  EXPECT_EQ(saved["dish_return_reason"].size(), 3u);
  EXPECT_EQ(saved["combo_dish_rule"].size(), 2u);
}

// An empty token is rejected before any request reaches the server or any file is written.
TEST_F(Export, AnEmptyTokenOnlySetsTheErrorMessage) {
  UpdateBaseDataResponse response;
  processor_->updateBaseData(sampleRequest(""), response);
  EXPECT_EQ(response.errorMsg, "管理员token不能为空");
  EXPECT_TRUE(response.data.empty());
  EXPECT_TRUE(server_->receivedActions().empty());
  EXPECT_FALSE(std::filesystem::exists(folder_ / utf8ToPath("酒店名称.TXT")));
}

// With the "fyke" token the export signs in by itself, so the first action the server receives is
// that sign-in.
TEST_F(Export, TheTokenAliasSignsTheBuiltInAccountIn) {
  UpdateBaseDataResponse response;
  processor_->updateBaseData(sampleRequest("fyke"), response);
  EXPECT_EQ(messageLines(response), kSampleShopMessages);
  EXPECT_EQ(server_->receivedActions().front(), "/base/basic/sso/loginByMobile");
}

// When that sign-in is refused, only an error is logged: the one-entry cache is kept and no table
// file is written.
TEST_F(Export, AFailedBuiltInSignInStopsBeforeAnythingIsWrittenOrCleared) {
  processor_->cache().put("0009", TableInfoDTO{});
  Fault refuse;
  refuse.mode = "refuse";
  server_->faults().set("/base/basic/sso/loginByMobile", refuse);
  UpdateBaseDataResponse response;
  processor_->updateBaseData(sampleRequest("fyke"), response);
  EXPECT_TRUE(response.data.empty());
  EXPECT_EQ(response.errorMsg, "");
  EXPECT_TRUE(logged(kLogError, L"账号登录失败，获取基础数据失败"));
  EXPECT_EQ(processor_->cache().size<TableInfoDTO>(), 1u);
  EXPECT_FALSE(std::filesystem::exists(folder_ / utf8ToPath("酒店名称.TXT")));
}

// Each refused fetch adds its own level 0 message and later steps still run; after the dish fetch
// fails, both dish counts are reported as 0.
TEST_F(Export, FailedFetchesAreReportedStepByStep) {
  processor_->cache().put("9999", TableInfoDTO{});
  Fault refuse;
  refuse.mode = "refuse";
  refuse.errorMsg = "桌台服务不可用";
  server_->faults().set("/base/table/queryBatchTableList", refuse);
  server_->faults().set("/goods/simple/spu/cookbookContent", refuse);
  server_->faults().set("/goods/queryCookingMethodList", refuse);
  server_->faults().set("/goods/spu/pageQueryDish", refuse);
  server_->faults().set("/base/setting/getReasonByType", refuse);
  UpdateBaseDataResponse response;
  processor_->updateBaseData(sampleRequest(adminToken()), response);
  EXPECT_EQ(messageLines(response),
            (std::vector<std::string>{"0|从服务端同步桌台数据失败，errorMsg=桌台服务不可用",
                                      "0|从服务端同步菜品类别数据失败，，errorMsg=桌台服务不可用",
                                      "0|从服务端同步菜品做法数据失败，请重试",
                                      "0|从服务端同步菜品数据失败，可能存在菜品丢失，请重试",
                                      "2|成功获取0条单品菜数据", "2|成功获取0条套餐菜数据",
                                      "0|从服务端同步退菜理由数据失败，请重试"}));
  // Failed fetches keep their tables; the dish tables are always replaced.
  EXPECT_FALSE(std::filesystem::exists(folder_ / utf8ToPath("包房名称表.TXT")));
  // The dish table is written even when it has no rows.
  EXPECT_EQ(readFile("菜品表.TXT"), "");
  // What was fetched, nothing, replaces the old catalogue.
  EXPECT_EQ(processor_->cache().size<TableInfoDTO>(), 0u);
}

// syncBaseData, the button's path, fetches no cooking methods or return reasons, writes neither of
// their tables and logs start and end lines.
TEST_F(Export, TheButtonDriverExportsTablesCategoriesAndDishesWithoutCookingMethods) {
  processor_->syncBaseData();
  EXPECT_TRUE(logged(kLogSuccess, L"开始从本地服务获取基础数据，并格式化输出到TXT文件中"));
  EXPECT_TRUE(
      logged(kLogSuccess, L"结束从本地服务获取基础数据，点击[打开基础数据文件目录]按钮可查看"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / utf8ToPath("客户要求表.TXT")));
  EXPECT_FALSE(std::filesystem::exists(folder_ / utf8ToPath("退菜理由表.TXT")));
  EXPECT_EQ(processor_->cache().size<CookingMethodStockDTO>(), 0u);
  // Every dish row carries 45 blanks where its cooking methods would be.
  std::string dishes = readFile("菜品表.TXT");
  // Nine rows of 102 bytes each; in every row, bytes 45 to 89 are blanks.
  ASSERT_EQ(dishes.size(), 9u * 102u);
  for (std::size_t row = 0; row < 9; ++row)
    EXPECT_EQ(dishes.substr(row * 102 + 45, 45), std::string(45, ' '));
}

// An export beside the requests: an old catalogue in place, and a way to tell
// from one look under the request lock which catalogue a request sees.
class ExportBesideRequests : public Export {
 protected:
  // What one look at the cache found: all of the old catalogue, all of the new, or anything else.
  enum class Seen { kOld, kNew, kMix };

  // Plants two old tables named "旧桌" and one old dish. "0001" also exists in the new catalogue, so
  // only its name tells old from new; "9999" and "99999" exist only in the old.
  void SetUp() override {
    Export::SetUp();
    TableInfoDTO old_table;
    old_table.tableName = "旧桌";
    processor_->cache().put("9999", old_table);
    processor_->cache().put("0001", old_table);
    processor_->cache().put("99999", DishInfoDTO{});
  }

  // What a request served now sees of the catalogue.
  Seen seen() {
    // Holding the lock as a request would means no swap can happen while the entries and counts
    // are read.
    auto held = processor_->lock();
    CatalogueCache& cache = processor_->cache();
    std::optional<TableInfoDTO> first = cache.get<TableInfoDTO>("0001");
    bool old_table = first && first->tableName == "旧桌";
    bool old_marker = cache.get<TableInfoDTO>("9999").has_value();
    bool old_dish = cache.get<DishInfoDTO>("99999").has_value();
    std::size_t tables = cache.size<TableInfoDTO>(), dishes = cache.size<DishInfoDTO>(),
                methods = cache.size<CookingMethodStockDTO>(),
                reasons = cache.size<LSTcpReasonConfigResponseDTO>();
    // The old catalogue has 2 tables, 1 dish and no methods or reasons; the new one has the sample
    // shop's 9, 11, 5 and 3. Any other combination counts as a mix.
    if (old_table && old_marker && old_dish && tables == 2 && dishes == 1 && methods == 0 &&
        reasons == 0)
      return Seen::kOld;
    if (!old_table && !old_marker && !old_dish && tables == 9 && dishes == 11 && methods == 5 &&
        reasons == 3)
      return Seen::kNew;
    return Seen::kMix;
  }

  // Holds the local server's answer to the last fetch back for a while, so
  // that the export is under way when the test looks.
  void delayLastFetch(int ms) {
    // Return reasons are fetched last, so delaying that answer holds the export after every other
    // fetch.
    Fault late;
    late.mode = "late";
    late.delayMs = ms;
    server_->faults().set("/base/setting/getReasonByType", late);
  }

  void waitForAction(const std::string& action) {
    // 4000 rounds of 5 ms each.
    for (int i = 0; i < 4000; ++i) {  // 20 s at most, for a loaded machine
      for (const std::string& received : server_->receivedActions())
        if (received == action) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FAIL() << action << " never arrived";
  }
};

TEST_F(ExportBesideRequests, RequestsAreServedFromTheOldCatalogueUntilTheSwapNeverFromAMix) {
  // The 1500 ms delay keeps the export waiting long enough for the checks below.
  delayLastFetch(1500);
  std::atomic<bool> exported{false};
  std::atomic<int> mixes{0}, old_after_new{0};
  std::atomic<bool> stop_looking{false};
  // Looks as requests would, again and again, for the whole export.
  std::thread looker([&] {
    // Once the new catalogue is seen, seeing the old one again would mean the swap went backwards.
    bool saw_new = false;
    while (!stop_looking) {
      Seen s = seen();
      if (s == Seen::kMix) ++mixes;
      if (s == Seen::kOld && saw_new) ++old_after_new;
      saw_new = saw_new || s == Seen::kNew;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  UpdateBaseDataResponse response;
  std::thread exporter([&] {
    processor_->updateBaseData(sampleRequest(adminToken()), response);
    exported = true;
  });

  // When the reason fetch reaches the server, the export is waiting for its late answer.
  waitForAction("/base/setting/getReasonByType");
  // Everything else is fetched; a request now is answered at once, from the
  // old catalogue, and the catalogue tables are not written yet.
  EXPECT_EQ(ask(3, "ZZCC 001", {}), std::vector<std::string>{"请到收银机上操作！"});
  EXPECT_EQ(seen(), Seen::kOld);
  EXPECT_FALSE(exported);
  // The shop-name table is written before the catalogue fetches, the catalogue tables only after
  // the swap.
  EXPECT_TRUE(std::filesystem::exists(folder_ / utf8ToPath("酒店名称.TXT")));
  EXPECT_FALSE(std::filesystem::exists(folder_ / utf8ToPath("包房名称表.TXT")));

  // The exporter is joined before the looker stops, so the looker also sees the finished swap.
  exporter.join();
  stop_looking = true;
  looker.join();
  EXPECT_EQ(seen(), Seen::kNew);
  EXPECT_EQ(mixes, 0);
  EXPECT_EQ(old_after_new, 0);
  EXPECT_EQ(messageLines(response), kSampleShopMessages);
  EXPECT_TRUE(std::filesystem::exists(folder_ / utf8ToPath("包房名称表.TXT")));
}

// Saves the old catalogue so the file can be checked to still hold it while the export waits.
TEST_F(ExportBesideRequests, TheSwapWaitsForTheRequestUnderWay) {
  processor_->cache().save();
  std::atomic<bool> exported{false};
  std::thread exporter;
  {
    // The held lock stands for a long request; the export must wait for it before swapping, saving
    // or writing the catalogue tables.
    auto held = processor_->lock();  // one long request
    exporter = std::thread([&] {
      processor_->syncBaseData();
      exported = true;
    });
    // Waits for the dish fetch, then 300 ms more, so the export has every chance to run ahead.
    waitForAction("/goods/spu/pageQueryDish");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // However far the export got, the request still sees the old catalogue,
    // and the new one is neither saved nor written out.
    EXPECT_EQ(processor_->cache().get<TableInfoDTO>("0001")->tableName, "旧桌");
    EXPECT_EQ(processor_->cache().size<DishInfoDTO>(), 1u);
    EXPECT_FALSE(exported);
    EXPECT_FALSE(std::filesystem::exists(folder_ / utf8ToPath("菜品表.TXT")));
    std::ifstream file(processor_->cache().file());
    EXPECT_TRUE(nlohmann::json::parse(file)["table_info"].contains("9999"));
  }
  // Leaving the scope released the lock, so the export can finish.
  exporter.join();
  EXPECT_NE(processor_->cache().get<TableInfoDTO>("0001")->tableName, "旧桌");
  EXPECT_FALSE(processor_->cache().get<TableInfoDTO>("9999"));
  std::ifstream file(processor_->cache().file());
  EXPECT_FALSE(nlohmann::json::parse(file)["table_info"].contains("9999"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / utf8ToPath("菜品表.TXT")));
  // Each table's log line gives its name and row count.
  EXPECT_TRUE(logged(kLogSuccess, L"导出[菜品表.TXT]成功，共[9]条数据"));
}

// The log lines starting with "导出[" give the write order: the set meal content table comes before
// the set meal table, and both before the dish table.
TEST_F(ExportBesideRequests, TheTablesAreWrittenInTheOrderOfTheirSteps) {
  UpdateBaseDataResponse response;
  processor_->updateBaseData(sampleRequest(adminToken()), response);
  std::vector<std::wstring> written;
  for (const LogCapture::Line& line : capture_.lines()) {
    if (line.text.starts_with(L"导出["))
      written.push_back(line.text.substr(3, line.text.find(L']') - 3));
  }
  EXPECT_EQ(written, (std::vector<std::wstring>{
                         L"酒店名称.TXT", L"基站.TXT", L"点菜机.TXT", L"包房名称表.TXT",
                         L"菜品类别表.TXT", L"客户要求表.TXT", L"菜品套餐内容表.TXT",
                         L"菜品套餐表.TXT", L"菜品表.TXT", L"退菜理由表.TXT"}));
}

}  // namespace
