/*
 * Cart actions of the simulator: adding one item to an order's cart, ordering chosen cart items as
 * a batch, and adding and ordering a list of items at once. Each runs under withFloor. itemOf
 * builds a FloorItem from a request, either through the catalogue or as a temporary dish. The
 * all-at-once route checks every item and the stock for the whole list before taking stock, so a
 * refusal leaves the order and stock as they were.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "actions/actions.h"
#include "lsclient/actions.h"
#include "lsclient/messages/cart_item.h"
#include "lsclient/messages/cart_order.h"
#include "order_checks.h"

namespace {

ActionResult unknownDish(const std::string& skuId) {
  return ActionResult::refused("ERR_DISH_NOT_EXIST", "菜品不存在：" + skuId);
}

// The cart item an AddItemRequest describes: a catalogue specification, or
// a temporary dish named and priced by the request itself.
std::optional<ActionResult> itemOf(const Shop& shop, Floor& floor, const AddItemRequest& request,
                                   FloorItem& item) {
  // Any quantity not above zero is refused, zero and negatives included.
  if (!(request.itemNumStr > 0)) {
    return ActionResult::refused("ERR_PARAM_INVALID", "菜品数量不正确");
  }
  if (request.temporaryDishFlag == "Y") {
    if (request.itemName.empty())
      return ActionResult::refused("ERR_PARAM_INVALID", "临时菜名称为空");
    item.orderItemId = floor.newItemId();
    item.itemName = request.itemName;
    item.unitName = request.unitName;
    item.itemNum = request.itemNumStr;
    // atof yields 0 for text it cannot read. The price is rounded to whole cents: "12.5" gives
    // 1250, and "abc" gives 0.
    item.unitPriceCents = std::llround(std::atof(request.itemPriceStr.c_str()) * 100);
  } else if (!floor.itemForSku(shop, request.skuId, request.itemNumStr, item)) {
    return unknownDish(request.skuId);
  }
  // A cart item id given in the request replaces the id chosen above.
  if (!request.cartItemId.empty()) item.orderItemId = request.cartItemId;
  return std::nullopt;
}

// Items and order in one go: every item must be known, with cooking methods
// and set-meal children its dish has, and within today's stock, or nothing
// is ordered.
ActionResult addItemsAndOrder(LocalServer& server, const ActionCall& call) {
  LSTcpDinnerAddItemAndOrderRequestDTO body;
  if (auto refusal = readBody(call, body)) return *refusal;
  return server.withFloor([&](Shop& shop, Floor& floor) {
    FloorOrder* order = floor.findOrder(body.orderId);
    if (!order) return unknownOrder();
    // An empty list is refused before any item is built.
    if (body.goodList.empty()) return ActionResult::refused("ERR_CART_EMPTY", "没有可下单的菜品");
    std::vector<FloorItem> batch;
    StockUse use;
    for (const AddItemRequest& good : body.goodList) {
      FloorItem item;
      if (auto refusal = itemOf(shop, floor, good, item)) return *refusal;
      // A sku the shop finds no dish for skips the contents check.
      if (const DishInfoDTO* dish = shop.findDishBySku(good.skuId)) {
        if (auto refusal = checkItemContents(*dish, good)) return *refusal;
      }
      // Stock use is collected across all goods and checked once after the loop.
      addStockUse(good, use);
      batch.push_back(std::move(item));
    }
    // Stock is checked before it is taken, so a shortage refusal takes nothing.
    if (auto refusal = checkStock(shop, use)) return *refusal;
    takeStock(shop, use);
    // The items go straight into a new batch; the order's cart is not touched.
    order->batches.push_back(std::move(batch));
    return ActionResult::ok();
  });
}

ActionResult addItem(LocalServer& server, const ActionCall& call) {
  AddItemRequest body;
  if (auto refusal = readBody(call, body)) return *refusal;
  // The shop is only read here: putting an item in the cart takes no stock.
  return server.withFloor([&](const Shop& shop, Floor& floor) {
    FloorOrder* order = floor.findOrder(body.orderId);
    if (!order) return unknownOrder();
    FloorItem item;
    if (auto refusal = itemOf(shop, floor, body, item)) return *refusal;
    // The id is copied before the item is moved into the cart, because the answer and the journal
    // line need it.
    std::string cartItemId = item.orderItemId;
    server.journal("order " + order->orderId + " of " + tableLabel(shop, order->tableId) + ": " +
                   item.itemName + " " + formatQuantity(item.itemNum) + " " + item.unitName +
                   " at " + formatCents(item.unitPriceCents) + " put in the cart" +
                   (item.skuId.empty() ? " (temporary dish)" : "") + ", item " + cartItemId);
    order->cart.push_back(std::move(item));
    return ActionResult::ok(nlohmann::json{{"cartItemId", cartItemId}});
  });
}

// Orders the cart items named in "currOrderCartItemIdList" (all of them when
// the list is empty) as one batch.
ActionResult orderCart(LocalServer& server, const ActionCall& call) {
  // The grant is checked before the body is read, so a caller without it is refused whatever the
  // body holds.
  if (auto refusal = checkGrant(server, call, "tymo_ord_b_pos_create")) return *refusal;
  LSTcpDinnerOrderRequest body;
  if (auto refusal = readBody(call, body)) return *refusal;
  return server.withFloor([&](const Shop& shop, Floor& floor) {
    FloorOrder* order = floor.findOrder(body.orderId);
    if (!order) return unknownOrder();
    const std::vector<std::string>& wanted = body.currOrderCartItemIdList;
    std::vector<FloorItem> batch;
    std::vector<FloorItem> kept;
    for (FloorItem& item : order->cart) {
      // An empty list chooses every cart item; listed ids not in the cart are ignored.
      bool chosen = wanted.empty() ||
                    std::find(wanted.begin(), wanted.end(), item.orderItemId) != wanted.end();
      (chosen ? batch : kept).push_back(std::move(item));
    }
    // This runs before the empty check. When nothing was chosen, kept holds every item, so the
    // cart keeps its contents.
    order->cart = std::move(kept);
    if (batch.empty()) return ActionResult::refused("ERR_CART_EMPTY", "没有可下单的菜品");
    server.journal("order " + order->orderId + " of " + tableLabel(shop, order->tableId) + ": " +
                   std::to_string(batch.size()) + " cart item(s) ordered");
    order->batches.push_back(std::move(batch));
    return ActionResult::ok();
  });
}

}  // namespace

// All three actions need a signed-in caller.
void addCartActions(LocalServer& server, ActionRouter& router) {
  addSignedIn(server, router, ls_action::kDinnerAddItemAndOrder, addItemsAndOrder);
  addSignedIn(server, router, ls_action::kAddItem, addItem);
  addSignedIn(server, router, ls_action::kDinnerOrder, orderCart);
}
