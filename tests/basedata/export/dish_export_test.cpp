/*
 * Tests DishExport, which gathers dishes over one or more pages and classifies them only at
 * finish. A dish goes either to the single-dish table or to the set-meal tables, or is filtered
 * out under the first rule it breaks. Categories and cooking methods are resolved from codes
 * already in the cache. Messages begin with a page-failure notice if there was one, then the
 * single and set-meal counts, then one message per kind of rejection.
 */
#include "basedata/export/dish_export.h"

#include "common/text.h"
#include "export_fixture.h"

namespace {

// The sku id is "S-" plus the name, which is how setMeal later refers to its children.
DishInfoDTO dish(const std::string& name, const std::string& code,
                 const std::string& category_id = "C1") {
  DishInfoDTO d;
  d.dishName = name;
  d.cookbookCategoryId = category_id;
  d.unitName = "份";
  d.helpCode = "hc";
  SkuDTO sku;
  sku.skuCustomCode = code;
  sku.skuId = "S-" + name;
  sku.sellPriceStr = "18";
  d.skuDTOList.push_back(sku);
  return d;
}

// Each child is referenced by "S-" plus its name, so it resolves only if a dish of that name is
// exported in the same run.
DishInfoDTO setMeal(const std::string& name, const std::string& code,
                    std::vector<std::pair<std::string, int>> children,
                    const std::string& type = "FIXED") {
  DishInfoDTO d = dish(name, code);
  d.dishType = "COMBO";
  ComboGroupDTO group;
  group.groupType = type;
  for (const auto& [child, quantity] : children) {
    ComboDetailDTO detail;
    detail.dishSkuId = "S-" + child;
    detail.singleDishName = child;
    detail.fixChoose = quantity;
    detail.dishSkuPriceStr = "9.5";
    detail.unitName = "份";
    group.comboDetailDTOList.push_back(detail);
  }
  d.comboGroupDTOList.push_back(group);
  return d;
}

CookingMethodGroupDTO methods(std::vector<std::string> ids,
                              const std::string& opt_type = "OPTIONAL") {
  CookingMethodGroupDTO group;
  group.optType = opt_type;
  for (const std::string& id : ids) {
    CookingMethodDetailDTO detail;
    detail.detailId = id;
    detail.dicName = "做法" + id;
    group.cookingMethodDetailDTOList.push_back(detail);
  }
  return group;
}

class Dishes : public ExportTest {
 protected:
  // Category C1 is cached under "01" and method M1 under "007", so dishes using them can resolve
  // their codes and unknown ones cannot.
  void SetUp() override {
    ExportTest::SetUp();
    CookbookContentDTO category;
    category.cookbookCategory.categoryId = "C1";
    cache_->put("01", category);
    CookingMethodStockDTO method;
    method.cookingMethodId = "M1";
    cache_->put("007", method);
  }
};

TEST_F(Dishes, ClassifiesByTheFirstRuleThatApplies) {
  DishInfoDTO required_and_weighed = dish("称重必选", "10001");
  required_and_weighed.weighFlag = "Y";
  required_and_weighed.cookingMethodGroupDTOList.push_back(methods({"M1"}, "REQURIED"));
  DishInfoDTO weighed = dish("称重", "10002");
  weighed.weighFlag = "Y";
  DishInfoDTO two_specs = dish("双规格", "10003");
  // Copying the only sku gives the dish two specifications.
  two_specs.skuDTOList.push_back(two_specs.skuDTOList.front());
  DishInfoDTO combo_without_spec = setMeal("无规格套餐", "01", {});
  // A set meal with no sku at all is reported with the multi-specification dishes.
  combo_without_spec.skuDTOList.clear();
  // This dish breaks two rules, a missing category and a one-digit code, yet is reported only
  // under the category, showing that only the first applicable rule is used.
  DishInfoDTO no_category_bad_code = dish("无类别", "1", "C9");

  DishExport run(*cache_, tables_, messages_);
  run.addPage({required_and_weighed, weighed, two_specs, combo_without_spec, no_category_bad_code,
               dish("坏码", "1000"), dish("好菜", "10009")});
  run.finish();
  EXPECT_EQ(lines(messages_),
            (std::vector<std::string>{
                "2|成功获取1条单品菜数据", "2|成功获取0条套餐菜数据",
                "0|点菜机不支持必选做法，以下菜品已被过滤：\n称重必选；",
                "0|点菜机不支持称重菜，以下菜品已被过滤：\n称重；",
                "0|点菜机不支持多规格菜，以下菜品已被过滤：\n双规格；无规格套餐；",
                "0|以下单品菜未找到分类信息，已被过滤：\n无类别；",
                "0|以下单品菜编码配置不正确（需要是长度为5位的数字），无法下载到基站：\n坏码；"}));
  EXPECT_TRUE(cache_->get<DishInfoDTO>("10009"));
}

TEST_F(Dishes, CookingMethodsWithoutACodeAreReportedAndTheRowKeepsItsWidth) {
  DishInfoDTO d = dish("鱼香肉丝", "10001");
  // M9 is not in the cache and is dropped with a level-1 warning; M1 appears twice and both copies
  // are written, giving "007007".
  d.cookingMethodGroupDTOList.push_back(methods({"M1", "M9", "M1"}));
  DishExport run(*cache_, tables_, messages_);
  run.addPage({d});
  run.finish();
  EXPECT_EQ(
      lines(messages_).front(),
      "1|菜品【鱼香肉丝】中发现无效做法【做法M9】（未配置做法自定义编号），已忽略下发该做法信息");
  std::string row = table("菜品表.TXT");
  // 100 bytes of row plus CRLF; the cooking-method field stays 45 bytes, padded with spaces after
  // the two codes.
  ASSERT_EQ(row.size(), 102u);
  EXPECT_EQ(row.substr(0, 7), "1000101");
  // The price field starts at byte 27 and is 9 characters wide, right-aligned with two decimals.
  EXPECT_EQ(row.substr(27, 9), "    18.00");
  EXPECT_EQ(row.substr(45, 45), "007007" + std::string(39, ' '));
}

TEST_F(Dishes, FixedSetMealsAfterEveryDishWithTheirContentsAndRule) {
  DishExport run(*cache_, tables_, messages_);
  // The set meal comes first on the page; its children are found anyway.
  run.addPage({setMeal("双人餐", "01", {{"米饭", 2}, {"可乐", 1}, {"米饭", 5}, {"未知", 1}}),
               dish("米饭", "10001"), dish("可乐", "10002")});
  run.addPage({setMeal("自选餐", "02", {{"米饭", 1}}, "OPTIONAL"), setMeal("坏码餐", "2", {})});
  run.finish();
  EXPECT_EQ(lines(messages_),
            (std::vector<std::string>{
                "2|成功获取2条单品菜数据", "2|成功获取1条套餐菜数据",
                "0|点菜机不支持非固定套餐菜，以下菜品已被过滤：\n自选餐；",
                "0|以下套餐菜编码配置不正确（需要是长度为2位的数字），无法下载到基站：\n坏码餐；",
                "0|以下套餐菜子菜编码配置不正确（需要是长度为5位的数字），无法下载到基站：\n双人餐["
                "未知]；"}));
  EXPECT_EQ(table("菜品套餐表.TXT"), "01" + utf8ToAnsi("双人餐") + "\r\n");
  std::string unit = utf8ToAnsi("份") + "  ";
  // The content rows keep the listing order, each ending in 1 followed by a two-digit sequence 01,
  // 02, 03, and rice appears twice with 2 and 5.
  EXPECT_EQ(table("菜品套餐内容表.TXT"), "0110001        2     9.50" + unit + "101\r\n" +
                                             "0110002        1     9.50" + unit + "102\r\n" +
                                             "0110001        5     9.50" + unit + "103\r\n");
  auto rule = cache_->get<ComboDishRule>("01");
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->comboDishId, "01");
  // The rule holds 2 for 10001, the quantity of its first row, not 5 or the sum 7; the unresolved
  // child is absent.
  EXPECT_EQ(rule->requiredItems, (std::map<std::string, int>{{"10001", 2}, {"10002", 1}}));
  EXPECT_TRUE(cache_->get<DishInfoDTO>("01"));
}

TEST_F(Dishes, AFailedPageIsReportedBeforeTheCountsAndWhatWasReadIsKept) {
  DishExport run(*cache_, tables_, messages_);
  run.addPage({dish("米饭", "10001"), setMeal("套餐", "01", {{"米饭", 1}})});
  // Records from pages added before the failure are still exported and counted.
  run.pageFailed();
  run.finish();
  EXPECT_EQ(lines(messages_),
            (std::vector<std::string>{"0|从服务端同步菜品数据失败，可能存在菜品丢失，请重试",
                                      "2|成功获取1条单品菜数据", "2|成功获取1条套餐菜数据"}));
}

TEST_F(Dishes, AFailedFirstPageStillWritesEmptyTables) {
  DishExport run(*cache_, tables_, messages_);
  run.pageFailed();
  run.finish();
  EXPECT_EQ(lines(messages_),
            (std::vector<std::string>{"0|从服务端同步菜品数据失败，可能存在菜品丢失，请重试",
                                      "2|成功获取0条单品菜数据", "2|成功获取0条套餐菜数据"}));
  EXPECT_TRUE(hasTable("菜品表.TXT"));
  // The tables exist as empty files, replacing whatever the TXT folder held.
  EXPECT_EQ(table("菜品表.TXT"), "");
  EXPECT_EQ(table("菜品套餐表.TXT"), "");
  EXPECT_EQ(table("菜品套餐内容表.TXT"), "");
}

}  // namespace
