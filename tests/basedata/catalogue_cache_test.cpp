/*
 * Tests CatalogueCache, which keeps one keyed bucket per record type, answers reverse lookups from
 * ids to codes, and saves to and loads from a JSON file. Each test works on its own config.json
 * under a per-test temporary folder. The tests check that a broken file leaves the cache empty
 * with exactly one error logged. They also check that a failed save leaves the previous file
 * unchanged.
 */
#include "basedata/catalogue_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "common/json_fields.h"
#include "common/log.h"
#include "testing/file_contents.h"

namespace {

// The table id and name are passed separately from the code, so tests can give two codes the same
// id.
TableInfoDTO table(const std::string& code, const std::string& id, const std::string& name) {
  TableInfoDTO t;
  t.customCode = code;
  t.tableId = id;
  t.tableName = name;
  return t;
}

// An empty sku_id builds a dish with no specification at all, which the sku finder must skip.
DishInfoDTO dish(const std::string& code, const std::string& sku_id) {
  DishInfoDTO d;
  d.dishName = "菜" + code;
  if (!sku_id.empty()) {
    SkuDTO sku;
    sku.skuCustomCode = code;
    sku.skuId = sku_id;
    d.skuDTOList.push_back(sku);
  }
  return d;
}

class Cache : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the test, so parameterised and plain tests never share a cache
    // file.
    folder_ =
        std::filesystem::path(::testing::TempDir()) /
        (std::string("cache-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes leftovers from an earlier run, so every test starts without a cache file.
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path file() const { return folder_ / "config" / "config.json"; }
  void writeFile(const std::string& text) {
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::binary) << text;
  }

  std::filesystem::path folder_;
};

TEST_F(Cache, StoresPerTypeAndKeepsTheLastRecordOfAKey) {
  CatalogueCache cache(file());
  cache.put("0001", table("0001", "T1", "一号桌"));
  cache.put("0001", table("0001", "T1b", "新一号桌"));
  cache.put("12345", dish("12345", "S1"));
  ASSERT_TRUE(cache.get<TableInfoDTO>("0001"));
  EXPECT_EQ(cache.get<TableInfoDTO>("0001")->tableName, "新一号桌");
  // Keys are per type: a dish stored under "12345" is not visible as a table, and a table under
  // "0001" is not visible as a dish.
  EXPECT_FALSE(cache.get<TableInfoDTO>("12345"));
  EXPECT_FALSE(cache.get<DishInfoDTO>("0001"));
  EXPECT_EQ(cache.size<TableInfoDTO>(), 1u);
}

TEST_F(Cache, FindersTakeTheFirstMatchInCodeOrder) {
  CatalogueCache cache(file());
  cache.put("0009", table("0009", "SHARED", "b"));
  cache.put("0002", table("0002", "SHARED", "a"));
  cache.put("54321", dish("54321", ""));  // no specification: never matched
  cache.put("12345", dish("12345", "S1"));
  CookbookContentDTO category;
  category.cookbookCategory.categoryId = "C1";
  cache.put("07", category);
  CookingMethodStockDTO method;
  method.cookingMethodId = "M1";
  cache.put("003", method);

  // Both tables carry the id "SHARED"; "0002" wins over "0009" although it was stored later,
  // because the finder walks codes in ascending order.
  EXPECT_EQ(cache.findTableCodeByTableId("SHARED"), "0002");
  EXPECT_EQ(cache.findTableCodeByTableId("NONE"), std::nullopt);
  EXPECT_EQ(cache.findDishCodeBySkuId("S1"), "12345");
  EXPECT_EQ(cache.findDishCodeBySkuId(""), std::nullopt);
  EXPECT_EQ(cache.findCategoryCodeByCategoryId("C1"), "07");
  EXPECT_EQ(cache.findCookingMethodCodeById("M1"), "003");
}

TEST_F(Cache, TheDishFinderFollowsReplacedClearedAndReloadedDishes) {
  CatalogueCache cache(file());
  cache.put("12345", dish("12345", "S1"));
  cache.put("12344", dish("12344", "S1"));
  // "12344" sorts before "12345", so it is the first match for S1 until it is replaced with a dish
  // under S2.
  EXPECT_EQ(cache.findDishCodeBySkuId("S1"), "12344");
  cache.put("12344", dish("12344", "S2"));  // replaced: no longer under S1
  EXPECT_EQ(cache.findDishCodeBySkuId("S1"), "12345");
  EXPECT_EQ(cache.findDishCodeBySkuId("S2"), "12344");
  ASSERT_TRUE(cache.save());
  cache.clear();
  EXPECT_EQ(cache.findDishCodeBySkuId("S2"), std::nullopt);
  CatalogueCache reloaded(file());
  EXPECT_EQ(reloaded.findDishCodeBySkuId("S2"), "12344");
}

TEST_F(Cache, ForEachVisitsInOrderAndStopsWhenAsked) {
  CatalogueCache cache(file());
  for (const char* code : {"0003", "0001", "0002"}) cache.put(code, table(code, code, code));
  std::vector<std::string> seen;
  cache.forEach<TableInfoDTO>([&](const std::string& key, const TableInfoDTO&) {
    seen.push_back(key);
    return key == "0002";
  });
  // Keys come in ascending order, so the callback sees "0001" and returns false, then sees "0002"
  // and returns true, and "0003" is never visited.
  EXPECT_EQ(seen, (std::vector<std::string>{"0001", "0002"}));
}

TEST_F(Cache, SavesSectionsCompactlyAndLoadsThemBack) {
  {
    CatalogueCache cache(file());
    cache.put("0001", table("0001", "T1", "一号桌"));
    ComboDishRule rule;
    rule.comboDishId = "01";
    rule.requiredItems = {{"12345", 2}};
    cache.put("01", rule);
    LSTcpReasonConfigResponseDTO reason;
    reason.noteCode = "05";
    reason.content = "上错菜";
    cache.put("05", reason);
    ASSERT_TRUE(cache.save());
  }
  std::string text = fileContents(file());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find("\n"), text.size() - 1);  // compact: one line
  nlohmann::json document = nlohmann::json::parse(text);
  // Re-serialising the parsed document reproduces the file byte for byte, which holds only if the
  // file is compact and its keys are already ascending.
  EXPECT_EQ(text, document.dump() + "\n");  // compact, keys ascending, sections too
  EXPECT_EQ(document.size(), 3u);
  EXPECT_EQ(document["table_info"]["0001"]["tableName"], "一号桌");
  // A combo rule's requiredItems map is written as a JSON object from code to count.
  EXPECT_EQ(document["combo_dish_rule"]["01"]["requiredItems"]["12345"], 2);
  EXPECT_EQ(document["dish_return_reason"]["05"]["content"], "上错菜");
  EXPECT_TRUE(document["table_info"]["0001"].contains("orderDetailList"));  // every member written

  CatalogueCache reloaded(file());
  ASSERT_TRUE(reloaded.get<TableInfoDTO>("0001"));
  EXPECT_EQ(reloaded.get<TableInfoDTO>("0001")->tableId, "T1");
  EXPECT_EQ(reloaded.get<ComboDishRule>("01")->requiredItems.at("12345"), 2);
  EXPECT_EQ(reloaded.get<LSTcpReasonConfigResponseDTO>("05")->content, "上错菜");
}

TEST_F(Cache, AnEmptyCacheIsSavedAsNullAndLoadsEmpty) {
  CatalogueCache cache(file());
  ASSERT_TRUE(cache.save());
  // With every bucket empty the document is JSON null, and loading null gives an empty cache
  // rather than an error.
  EXPECT_EQ(fileContents(file()), "null\n");
  CatalogueCache reloaded(file());
  EXPECT_EQ(reloaded.size<TableInfoDTO>(), 0u);
}

TEST_F(Cache, ClearEmptiesEveryBucket) {
  CatalogueCache cache(file());
  cache.put("0001", table("0001", "T1", "x"));
  cache.put("12345", dish("12345", "S1"));
  cache.clear();
  EXPECT_EQ(cache.size<TableInfoDTO>(), 0u);
  EXPECT_EQ(cache.size<DishInfoDTO>(), 0u);
}

TEST_F(Cache, LongTimestampsSurviveTheFile) {
  CatalogueCache cache(file());
  TableInfoDTO t = table("0001", "T1", "x");
  TableBookingOrderDTO booking;
  // This value does not fit in 32 bits, so the round trip would fail if the file stored or read it
  // as a 32-bit number.
  booking.dinnerTime = 1706688000000;  // an epoch millisecond, beyond 32 bits
  t.tableBookingOrderList.push_back(booking);
  cache.put("0001", t);
  ASSERT_TRUE(cache.save());
  CatalogueCache reloaded(file());
  EXPECT_EQ(reloaded.get<TableInfoDTO>("0001")->tableBookingOrderList.at(0).dinnerTime,
            1706688000000);
}

struct BadFile {
  const char* name;
  const char* text;
};

// Reuses the Cache fixture's folder handling and runs one instance per BadFile value.
class BrokenCacheFile : public Cache, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BrokenCacheFile, IsReportedAndTheCacheStartsEmpty) {
  struct Capture : LogSink {
    std::vector<int> levels;
    void write(int level, std::wstring_view) override { levels.push_back(level); }
  } capture;
  writeFile(GetParam().text);
  // The capture sink is installed only while the constructor runs, so only messages from loading
  // are counted.
  setLogSink(&capture);
  CatalogueCache cache(file());
  setLogSink(nullptr);
  EXPECT_EQ(cache.size<TableInfoDTO>(), 0u);
  EXPECT_EQ(cache.size<DishInfoDTO>(), 0u);
  // A single error and nothing else: loading gives up on the whole file instead of logging once
  // per bad record.
  EXPECT_EQ(capture.levels, std::vector<int>{kLogError});
}

// Well-formed, but deeper than any document read from outside may be.
const std::string kNestedTooDeep =
    R"({"table_info": {"0001": {"unknown": )" + std::string(70, '[') + std::string(70, ']') + "}}}";

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenCacheFile,
    ::testing::Values(
        BadFile{"not_json", "{\"table_info\": "}, BadFile{"not_an_object", "[1, 2]"},
        BadFile{"section_not_an_object", R"({"table_info": [1]})"},
        BadFile{"null_text_member",
                R"({"dish_info": {"12345": {}}, "table_info": {"0001": {"tableName": null}}})"},
        BadFile{
            "wrong_type_late",
            R"({"table_info": {"0001": {}}, "combo_dish_rule": {"01": {"requiredItems": {"1": "x"}}}})"},
        BadFile{"nested_too_deep", kNestedTooDeep.c_str()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Cache, MissingKeysTakeDefaultsAndNumbersConvert) {
  // tableNum arrives as 4.0 and is read as the integer 4; the unknown member is ignored, and
  // tableName and lockStatus take their defaults.
  writeFile(R"({"table_info": {"0001": {"tableId": "T1", "tableNum": 4.0, "unknown": 1}}})");
  CatalogueCache cache(file());
  auto t = cache.get<TableInfoDTO>("0001");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->tableNum, 4);
  EXPECT_EQ(t->tableName, "");
  EXPECT_FALSE(t->lockStatus);
}

TEST_F(Cache, ASaveThatCannotWriteKeepsTheOldFile) {
  writeFile("null\n");
  // A directory occupying config.json.tmp makes the temporary write fail, so save returns false
  // before config.json is touched.
  std::filesystem::create_directories(folder_ / "config" /
                                      "config.json.tmp");  // blocks the temporary file
  CatalogueCache cache(file());
  cache.put("0001", table("0001", "T1", "x"));
  EXPECT_FALSE(cache.save());
  EXPECT_EQ(fileContents(file()), "null\n");
}

}  // namespace
