/*
 * Holds the open orders in a map keyed by generated id, opening them with sequential ids and
 * numbers, seeding them from the shop's orders, merging them and pricing items from the catalogue.
 * Totals and served state come from the sent batches only; the cart plays no part. Also formats
 * cents and quantities as text.
 */
#include "floor.h"

#include <cmath>
#include <cstdio>

FloorItem* FloorOrder::findItem(const std::string& orderItemId) {
  for (auto& batch : batches) {
    for (FloorItem& item : batch) {
      if (item.orderItemId == orderItemId) return &item;
    }
  }
  return nullptr;
}

std::int64_t FloorOrder::totalCents() const {
  double total = 0;
  for (const auto& batch : batches) {
    for (const FloorItem& item : batch) {
      // Quantities may be fractional, so the sum is in double and rounded once: 1.5 of a 1999-cent
      // item is 2998.5, which llround takes to 2999.
      if (!item.refunded) total += item.itemNum * static_cast<double>(item.unitPriceCents);
    }
  }
  return std::llround(total);
}

bool FloorOrder::hasOrderedItems() const {
  for (const auto& batch : batches) {
    if (!batch.empty()) return true;
  }
  return false;
}

bool FloorOrder::allServed() const {
  for (const auto& batch : batches) {
    for (const FloorItem& item : batch) {
      // Refunded items never block, so an order whose every item is refunded still counts as all
      // served.
      if (!item.finished && !item.refunded) return false;
    }
  }
  // With no item ever sent the order is not served, though nothing is pending.
  return hasOrderedItems();
}

Floor::Floor(const Shop& shop) {
  for (const ShopOrder& seed : shop.orders) {
    // The order is opened even when none of its lines match, but then gets no batch.
    FloorOrder& order = open(seed.tableId, seed.dinersNum);
    std::vector<FloorItem> batch;
    for (const ShopOrderLine& line : seed.items) {
      FloorItem item;
      if (itemForSku(shop, line.skuId, line.itemNum, item)) batch.push_back(std::move(item));
    }
    if (!batch.empty()) order.batches.push_back(std::move(batch));
  }
}

std::vector<const FloorOrder*> Floor::ordersOfTable(const std::string& tableId) const {
  // Order ids grow with each opening, so map order is opening order.
  std::vector<const FloorOrder*> found;
  for (const auto& [id, order] : orders_) {
    if (order.tableId == tableId) found.push_back(&order);
  }
  return found;
}

FloorOrder* Floor::findOrder(const std::string& orderId) {
  auto found = orders_.find(orderId);
  return found == orders_.end() ? nullptr : &found->second;
}

FloorOrder& Floor::open(const std::string& tableId, int dinersNum) {
  char id[32];
  // Order 7 gets id "ORD000007" and number "0007"; the counter only rises, so ids do not repeat.
  std::snprintf(id, sizeof id, "ORD%06d", next_order_);
  char number[32];
  std::snprintf(number, sizeof number, "%04d", next_order_);
  ++next_order_;
  FloorOrder& order = orders_[id];
  order.orderId = id;
  order.orderNo = number;
  order.tableId = tableId;
  order.dinersNum = dinersNum;
  return order;
}

void Floor::merge(FloorOrder& main, const std::string& subOrderId) {
  auto sub = orders_.find(subOrderId);
  // A missing sub order, or the main order named as its own sub, is ignored.
  if (sub == orders_.end() || &sub->second == &main) return;
  for (FloorItem& item : sub->second.cart) main.cart.push_back(std::move(item));
  for (auto& batch : sub->second.batches) main.batches.push_back(std::move(batch));
  main.dinersNum += sub->second.dinersNum;
  orders_.erase(sub);
}

bool Floor::itemForSku(const Shop& shop, const std::string& skuId, double itemNum,
                       FloorItem& item) {
  const SkuDTO* sku = nullptr;
  const DishInfoDTO* dish = shop.findDishBySku(skuId, &sku);
  if (!dish) return false;
  item.orderItemId = newItemId();
  item.skuId = skuId;
  item.dishId = dish->dishId;
  item.itemName = dish->dishName;
  item.unitName = dish->unitName;
  item.itemNum = itemNum;
  item.unitPriceCents = sku->sellPrice;
  return true;
}

std::string Floor::newItemId() {
  char id[32];
  // Post-increment: the first id handed out is "ITEM000001".
  std::snprintf(id, sizeof id, "ITEM%06d", next_item_++);
  return id;
}

std::string formatCents(std::int64_t cents) {
  char text[48];
  const char* sign = cents < 0 ? "-" : "";
  std::int64_t magnitude = cents < 0 ? -cents : cents;
  // Sign and magnitude are printed apart so amounts under one unit keep their sign: -5 gives
  // "-0.05", -1250 gives "-12.50".
  std::snprintf(text, sizeof text, "%s%lld.%02lld", sign, static_cast<long long>(magnitude / 100),
                static_cast<long long>(magnitude % 100));
  return text;
}

std::string formatQuantity(double quantity) {
  char text[48];
  // %g keeps at most six significant digits and drops trailing zeros.
  std::snprintf(text, sizeof text, "%g", quantity);
  return text;
}
