#ifndef TOLVANE_SIM_LOCALSERVER_FLOOR_H_
#define TOLVANE_SIM_LOCALSERVER_FLOOR_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shop.h"

// The live side of the shop: the orders open on its tables, each with a
// cart of items not yet ordered and the batches already ordered. Kept in
// memory only; not thread-safe (the server holds it under the shop's lock).

struct FloorItem {
  std::string orderItemId;  // the cart item id while in the cart
  std::string skuId;        // empty for a temporary dish
  std::string dishId;       // the dish of the specification; the cart's "itemId"
  std::string itemName;
  std::string unitName;
  double itemNum = 0;
  std::int64_t unitPriceCents = 0;
  bool refunded = false;
  bool finished = false;
  int urged = 0;
};

struct FloorOrder {
  std::string orderId;
  std::string orderNo;
  std::string tableId;
  std::string businessFormat = "DINNER";
  int dinersNum = 0;
  std::vector<std::string> notes;
  std::vector<FloorItem> cart;
  std::vector<std::vector<FloorItem>> batches;
  int receiptsPrinted = 0;
  std::vector<std::string> returnReasons;  // the reason ids given with returns, in order

  // The ordered item with this id, or null.
  FloorItem* findItem(const std::string& orderItemId);
  std::int64_t totalCents() const;
  bool hasOrderedItems() const;
  bool allServed() const;
};

class Floor {
 public:
  // The orders of `shop.orders`, opened with their items ordered in one
  // batch; lines naming unknown specifications are skipped.
  explicit Floor(const Shop& shop);

  // The orders open on a table, oldest first.
  std::vector<const FloorOrder*> ordersOfTable(const std::string& tableId) const;
  FloorOrder* findOrder(const std::string& orderId);

  FloorOrder& open(const std::string& tableId, int dinersNum);
  // Moves the sub order's cart and batches into the main order and closes
  // the sub order, freeing its table.
  void merge(FloorOrder& main, const std::string& subOrderId);

  // An item for the specification, priced and named from the catalogue;
  // false when no dish has it.
  bool itemForSku(const Shop& shop, const std::string& skuId, double itemNum, FloorItem& item);
  std::string newItemId();

 private:
  std::map<std::string, FloorOrder> orders_;  // by order id
  int next_order_ = 1;
  int next_item_ = 1;
};

// "12.50" for 1250.
std::string formatCents(std::int64_t cents);
// The quantity as a handheld shows it: "2" for 2.0, "1.5" for 1.5.
std::string formatQuantity(double quantity);

#endif  // TOLVANE_SIM_LOCALSERVER_FLOOR_H_
