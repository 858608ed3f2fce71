/*
 * Checks catalogue items against the shop before an order takes them, and takes accepted orders'
 * stock off today's remainders. An item's attachments and set-meal children are matched against
 * its dish. A batch's needs are totalled per specification into a StockUse. checkStock compares
 * that total with the shop's stock entries, and takeStock subtracts it without checking. Each
 * check stops at the first fault and returns its refusal, or nothing when all pass.
 */
#include "order_checks.h"

#include <algorithm>
#include <cstdlib>

#include "floor.h"

namespace {

ActionResult invalidContents(const std::string& what) {
  return ActionResult::refused("ERR_ITEM_CONTENT_INVALID", what);
}

// Gives the first match's address, or null. The pointer is const only when the list is, so stockOf
// on a mutable shop gives an entry that takeStock can change.
template <class List, class Matches>
auto findIn(List& list, Matches matches) -> decltype(&*list.begin()) {
  auto found = std::find_if(list.begin(), list.end(), matches);
  return found == list.end() ? nullptr : &*found;
}

std::optional<ActionResult> checkAttachments(const DishInfoDTO& dish, const AddItemRequest& item) {
  for (const CookAttachGroupDTO& attached : item.cookAttachGroupList) {
    const CookingMethodGroupDTO* group = findIn(
        dish.cookingMethodGroupDTOList,
        [&](const CookingMethodGroupDTO& g) { return g.groupId == attached.cookAttachGroupId; });
    if (!group) return invalidContents("做法分组不存在：" + attached.cookAttachGroupId);
    for (const CookAttachDTO& method : attached.cookAttachIdList) {
      if (!findIn(group->cookingMethodDetailDTOList, [&](const CookingMethodDetailDTO& d) {
            return d.detailId == method.cookAttachId;
          })) {
        return invalidContents("做法不存在：" + method.cookAttachId);
      }
    }
  }
  return std::nullopt;
}

std::optional<ActionResult> checkChildren(const DishInfoDTO& dish, const AddItemRequest& item) {
  if (dish.dishType != "COMBO") {
    if (item.comboGroupList.empty()) return std::nullopt;
    return invalidContents("非套餐菜品不能带套餐明细");
  }
  for (const CartComboGroupDTO& chosen : item.comboGroupList) {
    const ComboGroupDTO* group = findIn(dish.comboGroupDTOList, [&](const ComboGroupDTO& g) {
      return g.groupId == chosen.comboGroupId;
    });
    if (!group) return invalidContents("套餐分组不存在：" + chosen.comboGroupId);
    for (const CartComboChildDTO& child : chosen.childSkuList) {
      if (!findIn(group->comboDetailDTOList,
                  [&](const ComboDetailDTO& d) { return d.dishSkuId == child.childSkuId; })) {
        return invalidContents("套餐明细不存在：" + child.childSkuId);
      }
      // atof reads an unparsable count as 0, so a non-numeric, zero or negative count is refused.
      // Because the test is written as not-greater-than-zero, it also refuses NaN.
      if (!(std::atof(child.childNumStr.c_str()) > 0)) {
        return invalidContents("套餐明细数量不正确：" + child.childSkuId);
      }
    }
  }
  // A fixed group counts as present once it is chosen, even with an empty child list.
  for (const ComboGroupDTO& group : dish.comboGroupDTOList) {
    if (group.groupType == "FIXED" && !findIn(item.comboGroupList, [&](const CartComboGroupDTO& g) {
          return g.comboGroupId == group.groupId;
        })) {
      return invalidContents("套餐缺少固定分组：" + group.groupId);
    }
  }
  return std::nullopt;
}

template <class AnyShop>
auto stockOf(AnyShop& shop, const std::string& skuId) {
  return findIn(shop.stock, [&](const DishStockDTO& s) { return s.dishSkuId == skuId; });
}

}  // namespace

std::optional<ActionResult> checkItemContents(const DishInfoDTO& dish, const AddItemRequest& item) {
  if (auto refusal = checkAttachments(dish, item)) return refusal;
  return checkChildren(dish, item);
}

void addStockUse(const AddItemRequest& item, StockUse& use) {
  // The item's count is added as a number, and totals accumulate across calls: two sets whose
  // child count is "1.5" add 2 to the set's specification and 3 to the child's.
  use[item.skuId] += item.itemNumStr;
  for (const CartComboGroupDTO& group : item.comboGroupList) {
    for (const CartComboChildDTO& child : group.childSkuList) {
      use[child.childSkuId] += std::atof(child.childNumStr.c_str()) * item.itemNumStr;
    }
  }
}

std::optional<ActionResult> checkStock(const Shop& shop, const StockUse& use) {
  for (const auto& [skuId, quantity] : use) {
    const DishStockDTO* stock = stockOf(shop, skuId);
    if (!stock) continue;
    // The batch's total is compared, so items that are each within stock can fail together: with 3
    // left, two items of 2 total 4 and are refused.
    if (stock->sellOutFlag == "Y" || quantity > std::atof(stock->todayResidualDecimal.c_str())) {
      return ActionResult::refused("ERR_STOCK_NOT_ENOUGH",
                                   "菜品[" + stock->dishSkuName + "]库存不足");
    }
  }
  return std::nullopt;
}

void takeStock(Shop& shop, const StockUse& use) {
  for (const auto& [skuId, quantity] : use) {
    DishStockDTO* stock = stockOf(shop, skuId);
    if (!stock) continue;
    // Clamped so that a use beyond the remainder leaves 0, never a negative remainder.
    const double left = std::max(0.0, std::atof(stock->todayResidualDecimal.c_str()) - quantity);
    stock->todayResidualDecimal = formatQuantity(left);
    if (left <= 0) stock->sellOutFlag = "Y";
  }
}
