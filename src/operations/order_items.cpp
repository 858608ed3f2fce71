/*
 * Builds cart items for an order from the catalogue. Each item starts from the first specification
 * of its dish, with the scene "CART", that specification's price and a fresh trace id. The
 * single-dish path then adds quantity, call flag and cooking methods. The set-meal path instead
 * adds every combo group of the set meal with all of its children.
 */
#include "operations/order_items.h"

#include <string>

#include "basedata/txt_rows.h"
#include "operations/cooking_method_codes.h"

namespace {

// An item of the first specification of `dish`, as every order item starts.
AddItemRequest itemOfFirstSku(const DishInfoDTO& dish) {
  // orderableDish turns away a dish with no specification, so front() here always has one to read.
  const SkuDTO& sku = dish.skuDTOList.front();
  AddItemRequest item;
  item.sceneCode = "CART";
  item.skuId = sku.skuId;
  item.itemPriceStr = sku.sellPriceStr;
  // Each call takes a new id, so two lines for the same dish become two cart items.
  item.cartItemId = newTraceId();
  return item;
}

// The dish under `code` when it has a specification to order.
std::optional<DishInfoDTO> orderableDish(const CatalogueCache& cache, const std::string& code) {
  std::optional<DishInfoDTO> dish = cache.get<DishInfoDTO>(code);
  if (!dish || dish->skuDTOList.empty()) return std::nullopt;
  return dish;
}

}  // namespace

std::optional<AddItemRequest> singleDishItem(const CatalogueCache& cache,
                                             const OrderDishLine& line) {
  std::optional<DishInfoDTO> dish = orderableDish(cache, line.dishNumber);
  if (!dish) return std::nullopt;
  AddItemRequest item = itemOfFirstSku(*dish);
  item.itemNumStr = leadingNumber(line.quantity);
  // Only "1" gives "Y"; any other value, empty included, gives "N".
  item.waitCallFlag = line.callFlag == "1" ? "Y" : "N";
  DishCookingMethods methods = dishCookingMethods(cache, *dish, line.preparationMethod);
  item.cookAttachGroupList = std::move(methods.attachments);
  item.cartItemNoteList = std::move(methods.notes);
  return item;
}

std::optional<AddItemRequest> setMealItem(const CatalogueCache& cache,
                                          const SetMealCount& setMeal) {
  std::optional<DishInfoDTO> dish = orderableDish(cache, setMeal.setMenuId);
  if (!dish) return std::nullopt;
  AddItemRequest item = itemOfFirstSku(*dish);
  // The set count is copied unchanged, as countSetMeals gave it.
  item.itemNumStr = setMeal.sets;
  item.waitCallFlag = "N";
  for (const ComboGroupDTO& group : dish->comboGroupDTOList) {
    CartComboGroupDTO& cartGroup = item.comboGroupList.emplace_back();
    cartGroup.comboGroupId = group.groupId;
    for (const ComboDetailDTO& detail : group.comboDetailDTOList) {
      CartComboChildDTO& child = cartGroup.childSkuList.emplace_back();
      child.childSkuId = detail.dishSkuId;
      // fixChoose is the child's quantity in one set: a value of 2 gives "2" whatever the number
      // of sets.
      child.childNumStr = std::to_string(detail.fixChoose);
    }
  }
  return item;
}
