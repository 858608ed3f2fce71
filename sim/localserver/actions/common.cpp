/*
 * Shared refusals with fixed codes and messages, the table label used in journal lines, and
 * addSignedIn, which binds a plain handler to the server for the router.
 */
#include "actions/actions.h"

ActionResult unknownOrder() {
  return ActionResult::refused("ERR_ORDER_NOT_EXIST", "订单不存在");
}

ActionResult unknownTable() {
  return ActionResult::refused("ERR_TABLE_NOT_EXIST", "桌台不存在");
}

ActionResult unknownItem() {
  return ActionResult::refused("ERR_ORDER_ITEM_NOT_EXIST", "订单中不存在该菜品");
}

std::string tableLabel(const Shop& shop, const std::string& tableId) {
  const ShopTable* table = shop.findTable(tableId);
  // An unknown table yields just the id in parentheses, e.g. "(T0001)".
  return (table ? table->tableName + " (" : "(") + tableId + ")";
}

void addSignedIn(LocalServer& server, ActionRouter& router, const char* action,
                 ServerHandler handler) {
  router.add(action, ActionRouter::Access::kSignedIn,
             [&server, handler](const ActionCall& call) { return handler(server, call); });
}
