/*
 * Tests the catalogue exporters for tables, dish categories, cooking methods and return reasons.
 * Each takes a list, writes accepted rows to a pending TXT table, stores them in the cache and
 * appends messages. Each test checks the success count first, then one message per kind of
 * rejection naming the rejected records, then the rendered table bytes and the cache contents.
 */
#include "basedata/export/catalogue_export.h"

#include "common/text.h"
#include "export_fixture.h"

namespace {

using Catalogue = ExportTest;

// Ids are derived from the name ("T-", "C-", "M-" prefixes), so each record has a distinct id.
TableInfoDTO diningTable(const std::string& code, const std::string& name) {
  TableInfoDTO t;
  t.customCode = code;
  t.tableName = name;
  t.tableId = "T-" + name;
  return t;
}

CookbookContentDTO category(const std::string& code, const std::string& name) {
  CookbookContentDTO c;
  c.cookbookCategory.customCode = code;
  c.cookbookCategory.categoryName = name;
  c.cookbookCategory.categoryId = "C-" + name;
  return c;
}

CookingMethodStockDTO method(const std::string& code, const std::string& name) {
  CookingMethodStockDTO m;
  m.customCode = code;
  m.cookingMethodName = name;
  m.cookingMethodId = "M-" + name;
  return m;
}

// "01A1" has a letter and "001" is three digits, so both fail the four-digit rule; the two "0001"
// tables are both written, while the cache keeps the later one.
TEST_F(Catalogue, TablesNeedFourDigitsAndTheCacheKeepsTheLastOfACode) {
  exportTableList({diningTable("0001", "一号"), diningTable("01A1", "坏码"),
                   diningTable("001", "短码"), diningTable("0001", "重号")},
                  *cache_, tables_, messages_);
  EXPECT_EQ(
      lines(messages_),
      (std::vector<std::string>{
          "2|成功获取2条桌台数据",
          "0|以下桌台编码配置不正确（需要是长度为4位的数字），无法下载到基站：\n坏码；短码；"}));
  EXPECT_EQ(table("包房名称表.TXT"),
            "0001" + utf8ToAnsi("一号") + "\r\n0001" + utf8ToAnsi("重号") + "\r\n");
  EXPECT_EQ(cache_->get<TableInfoDTO>("0001")->tableName, "重号");
}

// Unlike tables, a repeated category code is rejected: "凉菜" reuses "01" after "热菜", is listed as a
// duplicate, and neither goes to the file nor replaces the cached "热菜".
TEST_F(Catalogue, TheFirstCategoryOfACodeWins) {
  exportCategoryList(
      {category("01", "热菜"), category("01", "凉菜"), category("1", "汤"), category("02", "主食")},
      *cache_, tables_, messages_);
  EXPECT_EQ(lines(messages_),
            (std::vector<std::string>{
                "2|成功获取2条菜品类别数据",
                "0|以下菜品类别编码配置不正确（需要是长度为2位的数字），无法下载到基站：\n汤；",
                "0|以下菜品类别编码配置重复，无法下载到基站：\n凉菜；"}));
  EXPECT_EQ(cache_->get<CookbookContentDTO>("01")->cookbookCategory.categoryName, "热菜");
  EXPECT_EQ(table("菜品类别表.TXT"),
            "01" + utf8ToAnsi("热菜") + "\r\n02" + utf8ToAnsi("主食") + "\r\n");
}

TEST_F(Catalogue, CookingMethodsFollowTheSameSchemeWithThreeDigits) {
  exportCookingMethodList({method("001", "少辣"), method("001", "多辣"), method("01", "免葱")},
                          *cache_, tables_, messages_);
  EXPECT_EQ(lines(messages_),
            (std::vector<std::string>{
                "2|成功获取1条客户要求（做法）数据",
                "0|以下菜品做法编码配置不正确（需要是长度为3位的数字），无法下载到基站：\n免葱；",
                "0|以下菜品做法编码配置重复，无法下载到基站：\n多辣；"}));
  // The cooking method name is padded with 12 spaces to its fixed width.
  EXPECT_EQ(table("客户要求表.TXT"), "001" + utf8ToAnsi("少辣") + std::string(12, ' ') + "\r\n");
}

TEST_F(Catalogue, ReasonsAndAnEmptyList) {
  LSTcpReasonConfigResponseDTO good, bad;
  good.noteCode = "01";
  good.content = "上错菜";
  bad.noteCode = "x";
  bad.content = "太慢";
  exportReasonList({good, bad}, *cache_, tables_, messages_);
  // An empty list still reports a count of zero and leaves an empty table file in place.
  exportTableList({}, *cache_, tables_, messages_);
  EXPECT_EQ(lines(messages_),
            (std::vector<std::string>{
                "2|成功获取1条退菜理由数据",
                "0|以下退菜理由编码配置不正确（需要是长度为2位的数字），无法下载到基站：\n太慢；",
                "2|成功获取0条桌台数据"}));
  EXPECT_EQ(table("包房名称表.TXT"), "");
  EXPECT_EQ(cache_->get<LSTcpReasonConfigResponseDTO>("01")->content, "上错菜");
}

}  // namespace
