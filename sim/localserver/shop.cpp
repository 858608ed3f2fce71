/*
 * Looks up users, tables, areas and dishes in a loaded Shop by linear scan, each lookup returning
 * the first match or null. It also reads a shop file into a Shop through its jsonFields mapping.
 */
#include "shop.h"

#include <fstream>
#include <sstream>

#include "common/json_fields.h"
#include "common/text.h"

const ShopUser* Shop::findUser(const std::string& account) const {
  for (const ShopUser& user : users) {
    if (user.account == account) return &user;
  }
  return nullptr;
}

const ShopTable* Shop::findTable(const std::string& tableId) const {
  for (const ShopTable& table : tables) {
    if (table.tableId == tableId) return &table;
  }
  return nullptr;
}

const ShopArea* Shop::findArea(const std::string& areaId) const {
  for (const ShopArea& area : areas) {
    if (area.id == areaId) return &area;
  }
  return nullptr;
}

const DishInfoDTO* Shop::findDishBySku(const std::string& skuId, const SkuDTO** sku) const {
  for (const DishInfoDTO& dish : dishes) {
    for (const SkuDTO& candidate : dish.skuDTOList) {
      if (candidate.skuId != skuId) continue;
      // The specification is reported only when sku is non-null; if several dishes list skuId, the
      // first one wins.
      if (sku) *sku = &candidate;
      return &dish;
    }
  }
  return nullptr;
}

bool loadShop(const std::filesystem::path& path, Shop& shop, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + pathToUtf8(path);
    return false;
  }
  std::stringstream content;
  content << in.rdbuf();
  // The whole file is read into memory first; parse and shape errors come back in error.
  return json_fields::fromJsonText(content.str(), shop, error);
}
