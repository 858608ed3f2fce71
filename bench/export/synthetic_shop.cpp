/*
 * Grows a large shop from the sample shop. It first checks that the sample holds the eight
 * single-dish templates and the set-meal template, each with exactly one sku. It then keeps the
 * rest of the sample's data, drops its orders, stock and tables, and adds numbered tables, single
 * dishes and set meals. Single dishes cycle through the templates, and set meals are placed among
 * them. Each set meal's combo children point at singles picked by stepping through the list with
 * fixed strides.
 */
#include "synthetic_shop.h"

#include <cstdio>
#include <vector>

namespace {

// Sample dishes every handheld can order: one specification, not weighed,
// no required cooking method, a known category.
const char* const kSingleTemplates[] = {"D001", "D006", "D007", "D008",
                                        "D009", "D010", "D011", "D020"};
// A fixed set meal.
const char* const kSetMealTemplate = "D016";

// The "%0*d" format pads n with zeros to width without cutting it: ("SD", 5, 42) gives "SD00042"
// and ("SD", 5, 123456) gives "SD123456".
std::string numbered(const char* prefix, int width, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%0*d", prefix, width, n);
  return text;
}

// A linear search that returns null when no dish has the id; the pointer stays valid only while
// shop.dishes is unchanged.
const DishInfoDTO* findDish(const Shop& shop, const std::string& dishId) {
  for (const DishInfoDTO& dish : shop.dishes) {
    if (dish.dishId == dishId) return &dish;
  }
  return nullptr;
}

// Only the first sku is renamed, which is why the templates must have exactly one; dish 7 gets
// SD00007, sku SS00007 and custom code 10007, and every cooking-method group and detail is
// re-pointed at the new id.
DishInfoDTO singleDish(const DishInfoDTO& from, int n) {
  DishInfoDTO dish = from;
  dish.dishId = numbered("SD", 5, n);
  dish.dishCode = dish.dishId;
  dish.dishName = from.dishName + std::to_string(n);
  dish.sort = n;
  SkuDTO& sku = dish.skuDTOList.front();
  sku.dishId = dish.dishId;
  sku.skuId = numbered("SS", 5, n);
  sku.skuCode = sku.skuId;
  sku.skuCustomCode = std::to_string(10000 + n);
  for (CookingMethodGroupDTO& group : dish.cookingMethodGroupDTOList) {
    group.dishId = dish.dishId;
    for (CookingMethodDetailDTO& detail : group.cookingMethodDetailDTOList) {
      detail.dishId = dish.dishId;
    }
  }
  return dish;
}

DishInfoDTO setMeal(const DishInfoDTO& from, int n, const std::vector<DishInfoDTO>& singles) {
  DishInfoDTO set = from;
  set.dishId = numbered("SM", 3, n);
  set.dishCode = set.dishId;
  set.dishName = from.dishName + std::to_string(n);
  SkuDTO& sku = set.skuDTOList.front();
  sku.dishId = set.dishId;
  sku.skuId = numbered("SMS", 3, n);
  sku.skuCode = sku.skuId;
  // Takes n modulo 100 in two digits, so set meal 123 gets "23", the same code as set meal 23.
  sku.skuCustomCode = numbered("", 2, n % 100);
  // Children spread over the whole menu, as a real shop's would be.
  std::size_t child = static_cast<std::size_t>(n) * 7919;
  for (ComboGroupDTO& group : set.comboGroupDTOList) {
    for (ComboDetailDTO& detail : group.comboDetailDTOList) {
      const DishInfoDTO& single = singles[child % singles.size()];
      detail.dishSkuId = single.skuDTOList.front().skuId;
      detail.singleDishId = single.dishId;
      detail.singleDishName = single.dishName;
      child += 104729;
    }
  }
  return set;
}

}  // namespace

bool syntheticShop(const ShopSize& size, Shop& shop, std::string& error) {
  Shop sample;
  if (!loadShop(TOLVANE_SAMPLE_SHOP, sample, error)) return false;
  std::vector<const DishInfoDTO*> templates;
  for (const char* id : kSingleTemplates) {
    const DishInfoDTO* dish = findDish(sample, id);
    if (dish == nullptr || dish->skuDTOList.size() != 1) {
      error = std::string("the sample shop has no single dish ") + id;
      return false;
    }
    templates.push_back(dish);
  }
  const DishInfoDTO* set_template = findDish(sample, kSetMealTemplate);
  if (set_template == nullptr || set_template->skuDTOList.size() != 1) {
    error = std::string("the sample shop has no set meal ") + kSetMealTemplate;
    return false;
  }

  // The template pointers point into sample, not shop, so copying into shop and clearing
  // shop.dishes below leaves them valid; on any earlier failure shop is left untouched.
  shop = sample;
  shop.orders.clear();  // they name the sample's tables
  shop.stock.clear();
  shop.tables.clear();
  for (int i = 1; i <= size.tables; ++i) {
    ShopTable table;
    table.tableId = numbered("BT", 4, i);
    table.tableName = "桌台" + std::to_string(i);
    table.tableCode = numbered("B", 4, i);
    table.customCode = numbered("", 4, i);
    // Areas are handed out by i modulo their count, so table 1 takes the second area and the
    // choice wraps; with no areas the id is empty.
    table.areaId =
        shop.areas.empty() ? "" : shop.areas[static_cast<std::size_t>(i) % shop.areas.size()].id;
    table.tableNum = 4;
    table.tableSort = i;
    shop.tables.push_back(std::move(table));
  }

  std::vector<DishInfoDTO> singles;
  singles.reserve(static_cast<std::size_t>(size.dishes));
  for (int i = 0; i < size.dishes; ++i) {
    singles.push_back(singleDish(*templates[static_cast<std::size_t>(i) % templates.size()], i));
  }
  shop.dishes.clear();
  shop.dishes.reserve(singles.size() + static_cast<std::size_t>(size.setMeals));
  // With the defaults, 20000/500 = 40, so a set meal follows indices 39, 79 and so on. The sets
  // check stops extra slots: 20000/300 = 66 gives 303 slots but only 300 set meals. When there are
  // fewer dishes than set meals, per_set is 0, and the loop after this one appends every set meal
  // at the end.
  int per_set = size.setMeals > 0 ? size.dishes / size.setMeals : size.dishes;
  int sets = 0;
  for (int i = 0; i < size.dishes; ++i) {
    shop.dishes.push_back(singles[static_cast<std::size_t>(i)]);
    if (per_set > 0 && (i + 1) % per_set == 0 && sets < size.setMeals) {
      shop.dishes.push_back(setMeal(*set_template, sets++, singles));
    }
  }
  while (sets < size.setMeals) shop.dishes.push_back(setMeal(*set_template, sets++, singles));
  return true;
}
