/*
 * Sorts each page's dishes into those the handhelds can order and those listed as left out,
 * renders single dishes into the dish table at once and holds set meals back. finish() then
 * exports the held set meals, whose children are looked up by specification in the cache that the
 * single dishes filled, reports counts and rejection lists, and hands the content, set and dish
 * tables to the pending tables in that order.
 */
#include "basedata/export/dish_export.h"

#include <algorithm>
#include <string>

namespace {

// The handheld code of a dish: its (only) specification's code.
std::string specificationCode(const DishInfoDTO& dish) {
  return dish.skuDTOList.empty() ? std::string() : dish.skuDTOList.front().skuCustomCode;
}

}  // namespace

void DishExport::addPage(std::vector<DishInfoDTO> dishes) {
  for (DishInfoDTO& dish : dishes) {
    // The checks run in a fixed order and a dish lands in the first list that matches: a weighed
    // dish with a required group, for example, is listed only under required methods.
    bool required =
        std::any_of(dish.cookingMethodGroupDTOList.begin(), dish.cookingMethodGroupDTOList.end(),
                    [](const CookingMethodGroupDTO& g) { return g.optType == "REQURIED"; });
    if (required) {
      required_methods_.add(dish.dishName);
    } else if (dish.weighFlag == "Y") {
      weighed_.add(dish.dishName);
    } else if (dish.skuDTOList.size() != 1) {
      multi_spec_.add(dish.dishName);
    } else if (dish.dishType == "COMBO") {
      // Held until finish(), because a set meal's children must already be cached under their
      // codes when it is exported.
      held_sets_.push_back(std::move(dish));
    } else {
      exportSingleDish(std::move(dish));
    }
  }
}

void DishExport::pageFailed() {
  messages_.push_back(
      {BaseDataMessage::kNotExported, "从服务端同步菜品数据失败，可能存在菜品丢失，请重试"});
}

void DishExport::exportSingleDish(DishInfoDTO dish) {
  std::optional<std::string> category =
      cache_.findCategoryCodeByCategoryId(dish.cookbookCategoryId);
  // The category is checked before the code, so a dish that fails both is listed only as having no
  // category.
  if (!category) {
    no_category_.add(dish.dishName);
    return;
  }
  const std::string code = specificationCode(dish);
  if (!passesCodeRule(code, 5)) {
    single_codes_.add(dish.dishName);
    return;
  }
  DishDTO row;
  for (const CookingMethodGroupDTO& group : dish.cookingMethodGroupDTOList) {
    for (const CookingMethodDetailDTO& detail : group.cookingMethodDetailDTOList) {
      // An unknown method is dropped with its own message; the dish itself is still exported.
      if (std::optional<std::string> method = cache_.findCookingMethodCodeById(detail.detailId)) {
        row.cookingMethodCodes.push_back(*method);
      } else {
        messages_.push_back({BaseDataMessage::kIgnoredMethod,
                             "菜品【" + dish.dishName + "】中发现无效做法【" + detail.dicName +
                                 "】（未配置做法自定义编号），已忽略下发该做法信息"});
      }
    }
  }
  row.dishCode = code;
  row.categoryCode = *category;
  row.name = dish.dishName;
  // Dishes reaching here from addPage have exactly one specification; maxSellPrice serves only a
  // dish without any.
  row.price = dish.skuDTOList.empty() ? leadingNumber(dish.maxSellPrice)
                                      : leadingNumber(dish.skuDTOList.front().sellPriceStr);
  row.unit = dish.unitName;
  row.secondUnit = dish.unitName;
  row.weighed = dish.weighFlag == "Y";
  row.helpCode = dish.helpCode;
  dishes_.add(std::move(row));
  // The dish is moved into the cache only after every field of the row has been read from it.
  cache_.put(code, std::move(dish));
  ++single_count_;
}

void DishExport::exportSetMeal(const DishInfoDTO& dish) {
  const std::string code = specificationCode(dish);
  if (!passesCodeRule(code, 2)) {
    set_codes_.add(dish.dishName);
    return;
  }
  bool fixed = std::all_of(dish.comboGroupDTOList.begin(), dish.comboGroupDTOList.end(),
                           [](const ComboGroupDTO& g) { return g.groupType == "FIXED"; });
  if (!fixed) {
    non_fixed_sets_.add(dish.dishName);
    return;
  }
  // The set is cached and listed even when some of its children are skipped below.
  cache_.put(code, dish);
  sets_.add({code, dish.dishName});

  ComboDishRule rule;
  rule.comboDishId = code;
  for (const ComboGroupDTO& group : dish.comboGroupDTOList) {
    // The sequence restarts at 1 in each group and counts only the children written: a group whose
    // second child is unknown gives sequences 01 and 02.
    int sequence = 1;
    for (const ComboDetailDTO& detail : group.comboDetailDTOList) {
      std::optional<std::string> child = cache_.findDishCodeBySkuId(detail.dishSkuId);
      if (!child) {
        child_codes_.add(dish.dishName + "[" + detail.singleDishName + "]");
        continue;
      }
      contents_.add({code, *child, std::to_string(detail.fixChoose),
                     leadingNumber(detail.dishSkuPriceStr), detail.unitName, true,
                     sequenceText(sequence++)});
      rule.requiredItems.emplace(*child, detail.fixChoose);  // the first quantity stays
    }
  }
  cache_.put(code, std::move(rule));
  ++set_count_;
}

void DishExport::finish() {
  // Runs only once all pages are in; the held copies are dropped afterwards.
  for (const DishInfoDTO& set : held_sets_) exportSetMeal(set);
  held_sets_.clear();

  BaseDataMessages& messages = messages_;
  reportCount(messages, single_count_, "条单品菜数据");
  reportCount(messages, set_count_, "条套餐菜数据");
  required_methods_.report(messages, "点菜机不支持必选做法，以下菜品已被过滤：");
  weighed_.report(messages, "点菜机不支持称重菜，以下菜品已被过滤：");
  non_fixed_sets_.report(messages, "点菜机不支持非固定套餐菜，以下菜品已被过滤：");
  multi_spec_.report(messages, "点菜机不支持多规格菜，以下菜品已被过滤：");
  no_category_.report(messages, "以下单品菜未找到分类信息，已被过滤：");
  single_codes_.report(messages,
                       "以下单品菜编码配置不正确（需要是长度为5位的数字），无法下载到基站：");
  set_codes_.report(messages,
                    "以下套餐菜编码配置不正确（需要是长度为2位的数字），无法下载到基站：");
  child_codes_.report(messages,
                      "以下套餐菜子菜编码配置不正确（需要是长度为5位的数字），无法下载到基站：");

  // Rendering marks each table finished, so none of them writes itself again when the DishExport
  // is destroyed.
  tables_.add(contents_);
  tables_.add(sets_);
  tables_.add(dishes_);
}
