/*
 * Answers the handheld table actions against the live floor: the table list with per-state totals,
 * opening a table, moving an order to another table and merging orders. Each handler reads its
 * body with readBody, returning the refusal when reading fails, then works inside server.withFloor
 * on the shop's areas and tables and the floor's open orders. A table's shown status comes from
 * its oldest open order when it has one, and from the catalogue's stored status otherwise.
 */
#include <map>

#include "actions/actions.h"
#include "lsclient/actions.h"
#include "lsclient/messages/table_list.h"
#include "lsclient/messages/table_orders.h"

namespace {

// What the state words mean, for the per-state totals.
const std::map<std::string, std::string>& stateNames() {
  // Keys are the state words the list reports; a state missing here is named by its own word.
  static const std::map<std::string, std::string> names = {{"FREE", "空闲"},
                                                           {"OPEN", "未下单"},
                                                           {"ORDER_PLACED", "已下单"},
                                                           {"ALREADY_SERVING", "已上餐"},
                                                           {"STAY_CLEAN_TABLE", "待清台"},
                                                           {"PAID", "已支付"}};
  return names;
}

std::string liveStatus(const ShopTable& table, const std::vector<const FloorOrder*>& orders) {
  // With no open order the catalogue's stored status stands, so a table stored as other than FREE
  // keeps that status.
  if (orders.empty()) return table.tableStatus;
  // Only the oldest order decides; later orders on the same table do not change the status.
  const FloorOrder& order = *orders.front();
  // An order whose items are all still in the cart, none sent in a batch, reads as just opened.
  if (!order.hasOrderedItems()) return "OPEN";
  return order.allServed() ? "ALREADY_SERVING" : "ORDER_PLACED";
}

OrderDetailDTO orderDetail(const FloorOrder& order, bool linked) {
  OrderDetailDTO detail;
  detail.businessFormat = order.businessFormat;
  detail.cartFlag = !order.cart.empty();
  detail.dinersNum = order.dinersNum;
  detail.finishDishFlag = order.allServed();
  // The main id repeats the order's own id, and payment always reads "UNPAID" with the whole total
  // unpaid.
  detail.mainOrderId = order.orderId;
  detail.orderId = order.orderId;
  detail.orderNo = order.orderNo;
  detail.payStatus = "UNPAID";
  detail.tableId = order.tableId;
  detail.tableLinkFlag = linked;
  detail.totalFee = static_cast<int>(order.totalCents());
  detail.totalFeeStr = formatCents(order.totalCents());
  detail.unpaidFee = detail.totalFee;
  detail.unpaidFeeStr = detail.totalFeeStr;
  detail.tableRemarks = order.notes;
  return detail;
}

TableInfoDTO tableInfo(const Shop& shop, const ShopTable& table,
                       const std::vector<const FloorOrder*>& orders) {
  TableInfoDTO info;
  // Area code, name and sort keep their defaults when the table's area id names no area.
  if (const ShopArea* area = shop.findArea(table.areaId)) {
    info.areaCode = area->areaCode;
    info.areaName = area->areaName;
    info.areaSort = area->sort;
  }
  info.areaId = table.areaId;
  // A booking shows through either the catalogue flag or any listed booking.
  info.bookingExistFlag = table.bookingExistFlag || !table.bookings.empty();
  info.tableBookingOrderList = table.bookings;
  // Orders are never flagged as linked here and keep the oldest-first order of ordersOfTable.
  for (const FloorOrder* order : orders) info.orderDetailList.push_back(orderDetail(*order, false));
  info.tableCode = table.tableCode;
  info.tableId = table.tableId;
  info.tableName = table.tableName;
  info.tableNo = table.tableCode;
  info.tableNum = table.tableNum;
  info.tableSort = table.tableSort;
  info.tableStatus = liveStatus(table, orders);
  info.customCode = table.customCode;
  return info;
}

ActionResult tableList(LocalServer& server, const ActionCall& call) {
  LSTcpTableListRequestDTO body;
  if (auto refusal = readBody(call, body)) return *refusal;
  TableListDataDTO data;
  std::map<std::string, int> perState;
  std::int64_t totalCents = 0;
  server.withFloor([&](const Shop& shop, const Floor& floor) {
    for (const ShopArea& area : shop.areas)
      data.tableAreaDTOS.push_back({area.areaName, area.id, area.sort});
    for (const ShopTable& table : shop.tables) {
      std::vector<const FloorOrder*> orders = floor.ordersOfTable(table.tableId);
      data.tableList.push_back(tableInfo(shop, table, orders));
      // Counted by the live status just computed, so a table with an open order counts under OPEN,
      // ORDER_PLACED or ALREADY_SERVING, whatever its stored status.
      ++perState[data.tableList.back().tableStatus];
      for (const FloorOrder* order : orders) {
        data.tableStatistics.dinersNumTotal += order->dinersNum;
        ++data.tableStatistics.orderCount;
        totalCents += order->totalCents();
      }
    }
  });
  data.tableStatistics.totalFeeStr = formatCents(totalCents);
  // perState is a std::map, so totals come out sorted by state word: two FREE tables and one
  // ORDER_PLACED give FREE with 2 before ORDER_PLACED with 1.
  for (const auto& [state, count] : perState) {
    auto name = stateNames().find(state);
    data.totalList.push_back({count, state, name == stateNames().end() ? state : name->second});
  }
  return ActionResult::ok(json_fields::toJson(data));
}

ActionResult openTable(LocalServer& server, const ActionCall& call) {
  LSTcpTableOpenRequestDTO body;
  if (auto refusal = readBody(call, body)) return *refusal;
  const TableBaseDTO& wanted = body.openTableRequest.table;
  // A party of zero or fewer is refused before the floor is touched.
  if (wanted.dinnersNum < 1) return ActionResult::refused("ERR_PARAM_INVALID", "就餐人数不正确");
  return server.withFloor([&](const Shop& shop, Floor& floor) {
    const ShopTable* table = shop.findTable(wanted.tableId);
    if (!table) return unknownTable();
    // Both must hold: no open order on the table and a stored status of FREE.
    if (!floor.ordersOfTable(table->tableId).empty() || table->tableStatus != "FREE") {
      return ActionResult::refused("ERR_TABLE_NOT_FREE", "桌台非空闲状态，不能开台");
    }
    FloorOrder& order = floor.open(table->tableId, wanted.dinnersNum);
    // Without a business format in the body the order keeps FloorOrder's default "DINNER".
    if (!body.businessFormat.empty()) order.businessFormat = body.businessFormat;
    server.journal("table " + tableLabel(shop, table->tableId) + " opened: order " + order.orderId +
                   ", " + std::to_string(order.dinersNum) + " guests");
    return ActionResult::ok(nlohmann::json{{"orderId", order.orderId}});
  });
}

ActionResult switchTable(LocalServer& server, const ActionCall& call) {
  LSTcpSwitchTableRequestDTO body;
  if (auto refusal = readBody(call, body)) return *refusal;
  return server.withFloor([&](const Shop& shop, Floor& floor) {
    FloorOrder* order = floor.findOrder(body.orderId);
    if (!order) return unknownOrder();
    const ShopTable* target = shop.findTable(body.targetTable.tableId);
    if (!target) return unknownTable();
    // Moving to the order's own table is refused along with moving to an occupied or non-FREE one.
    if (target->tableId == order->tableId || !floor.ordersOfTable(target->tableId).empty() ||
        target->tableStatus != "FREE") {
      return ActionResult::refused("ERR_TARGET_TABLE_NOT_FREE", "目标桌台非空闲状态，不能换台");
    }
    // Journaled before the move, while order->tableId still names the old table.
    server.journal("order " + order->orderId + " moved from " + tableLabel(shop, order->tableId) +
                   " to " + tableLabel(shop, target->tableId));
    order->tableId = target->tableId;
    // A diners count of zero or less keeps the order's current count.
    if (body.targetTable.dinnersNum > 0) order->dinersNum = body.targetTable.dinnersNum;
    return ActionResult::ok();
  });
}

// The sub orders join the main order; their tables become free.
ActionResult mergeTables(LocalServer& server, const ActionCall& call) {
  LSTcpMergeRemovePromoRequestDTO body;
  if (auto refusal = readBody(call, body)) return *refusal;
  const MergeOrderRequestDTO& merge = body.mergeOrderRequest;
  return server.withFloor([&](const Shop& shop, Floor& floor) {
    FloorOrder* main = floor.findOrder(merge.mainOrderId);
    // The main id must also be the body's order id and at least one sub order must be named; any
    // failure reads as an unknown order.
    if (!main || merge.mainOrderId != body.orderId || merge.subOrderIds.empty()) {
      return unknownOrder();
    }
    // Every sub order is checked before any merge, so a refusal leaves the floor unchanged.
    for (const std::string& sub : merge.subOrderIds) {
      if (sub == main->orderId) {
        return ActionResult::refused("ERR_MERGE_SAME_ORDER", "不能与自身并台");
      }
      if (!floor.findOrder(sub)) return unknownOrder();
    }
    for (const std::string& sub : merge.subOrderIds) {
      const FloorOrder* joining = floor.findOrder(sub);
      if (!joining) continue;  // named twice: merged already
      server.journal("order " + sub + " of " + tableLabel(shop, joining->tableId) +
                     " merged into order " + main->orderId + " of " +
                     tableLabel(shop, main->tableId));
      // merge erases the sub order, so joining must not be used after this call.
      floor.merge(*main, sub);
    }
    return ActionResult::ok();
  });
}

}  // namespace

void addTableActions(LocalServer& server, ActionRouter& router) {
  addSignedIn(server, router, ls_action::kQueryTableList, tableList);
  addSignedIn(server, router, ls_action::kOpenTable, openTable);
  addSignedIn(server, router, ls_action::kSwitchTable, switchTable);
  addSignedIn(server, router, ls_action::kMergeRemovePromo, mergeTables);
}
