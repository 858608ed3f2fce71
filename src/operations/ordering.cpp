#include "operations/ordering.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "basedata/txt_rows.h"
#include "exchange/request_records.h"
#include "lsclient/messages/cart_order.h"
#include "lsclient/messages/order_follow_up.h"
#include "lsclient/messages/stock.h"
#include "operations/cooking_method_codes.h"
#include "operations/error_lines.h"
#include "operations/order_items.h"
#include "operations/set_meal_rules.h"
#include "operations/standard_checks.h"

namespace {

// What the waiter reads when a flow number comes again: the radio link may
// have delivered the order twice, so it may be placed already.
constexpr const char* kDuplicateLines[] = {"因为基站信号异常", "收到流水号重复订单",
                                           "可能已下单成功", "请人工再次确认"};

// The single-dish items in dish-line order, then one item per set meal in
// ascending set-meal order. False when the set-meal lines do not fit their
// rules.
bool orderItems(const CatalogueCache& cache, const std::vector<OrderDishLine>& lines,
                std::vector<AddItemRequest>& items) {
  for (const OrderDishLine& line : lines) {
    if (!line.setMenuId.empty()) continue;
    if (std::optional<AddItemRequest> item = singleDishItem(cache, line)) {
      items.push_back(std::move(*item));
    }
  }
  std::vector<SetMealCount> sets;
  if (!countSetMeals(cache, lines, sets)) return false;
  for (const SetMealCount& set : sets) {
    if (std::optional<AddItemRequest> item = setMealItem(cache, set)) {
      items.push_back(std::move(*item));
    }
  }
  return true;
}

// The first stock entry, in the answer's order, that an item asks more of
// than is left today. A stock list that cannot be had holds nothing back.
std::optional<DishStockDTO> exceededStock(HandlerContext& context, const std::string& token,
                                          const std::vector<AddItemRequest>& items) {
  LSTcpResponse<DishStockListDTO> answer;
  if (context.agent == nullptr || !context.agent->queryDishStock(token, answer) ||
      !answer.success) {
    return std::nullopt;
  }
  for (DishStockDTO& stock : answer.data.dishStockDTOList) {
    const double left = leadingNumber(stock.todayResidualDecimal);
    for (const AddItemRequest& item : items) {
      if (item.skuId == stock.dishSkuId && item.itemNumStr > left) return std::move(stock);
    }
  }
  return std::nullopt;
}

// Sends the remarks as the order's notes. False when the server did not take
// them cleanly; its message is then written.
bool sendRemarks(HandlerContext& context, const std::string& token, const OrderDetailDTO& order,
                 const std::string& remarks, TxtResponse& response) {
  LSTcpModifyOrderNoteRequestDTO body;
  body.orderId = order.orderId;
  body.businessFormat = order.businessFormat;
  body.sceneCode = "CART";
  body.orderNoteList = remarkNotes(context.cache, remarks);
  LSTcpResponseStatus answer;
  if (context.agent == nullptr || !context.agent->modifyOrderNote(token, body, answer)) {
    answer = LSTcpResponseStatus();
  }
  if (answer.success && answer.errorMsg.empty()) return true;
  writeErrorLines(response, answer.errorMsg);
  return false;
}

// Sends the order and answers its outcome. The flow number is written down
// before the order goes out, so that it counts as one that may have been
// placed should the program end before the answer is read; then it is
// remembered when the order was accepted or went out whole without an answer
// read, and forgotten when it was refused or never went out.
void placeOrder(HandlerContext& context, const std::string& token, const OrderDetailDTO& order,
                const std::string& flowNumber, LSTcpDinnerAddItemAndOrderRequestDTO body,
                TxtResponse& response) {
  body.orderId = order.orderId;
  body.businessFormat = order.businessFormat;
  body.checkBusinessFormat = true;
  body.preCheck = "N";
  body.operateItemSourceType = "CURRENT";
  FlowNumberFilter& flowNumbers = *context.flowNumbers;
  flowNumbers.markInFlight(flowNumber);
  LSTcpResponseStatus answer;
  bool sent = false;
  const bool answered =
      context.agent != nullptr && context.agent->dinnerAddItemAndOrder(token, body, answer, &sent);
  if (!answered) answer = LSTcpResponseStatus();
  if (answer.success) {
    response.addLine("点菜成功！");
    flowNumbers.remember(flowNumber);
  } else {
    response.addLine(answer.errorCode == "CAR_B1043" ? "存在未下单的菜品！" : "点菜失败！");
    if (!answered && sent) {
      writeLog(kLogError, L"下单结果未知，流水号[%s]记为可能已下单", flowNumber);
      flowNumbers.remember(flowNumber);
    } else {
      flowNumbers.forget(flowNumber);
    }
  }
  writeErrorLines(response, answer.errorMsg);
}

}  // namespace

void handleOrderDishes(HandlerContext& context, const TxtRequest& request, TxtResponse& response) {
  const OrderDishRequest record = recordOf<OrderDishRequest>(request);
  FlowNumberFilter& flowNumbers = *context.flowNumbers;
  if (!flowNumbers.isNew(record.flowNumber)) {
    writeLog(kLogError, L"已过滤重复下单流水号, flowNumber=%s", record.flowNumber);
    for (const char* line : kDuplicateLines) response.addLine(line);
    return;
  }

  StandardChecks checks(context, request, response);
  if (!checks.signedIn()) return;
  if (record.dishes.empty()) {
    response.addLine("无下单菜品");
    return;
  }
  CheckedTable table;
  if (!checks.knownTable(record.tableNumber, table.cached) ||
      !checks.liveTable(table.cached, table.live) || !checks.tableInUse(table.live)) {
    return;
  }
  if (table.live.orderDetailList.size() >= 2) {
    response.addLine("并台订单");
    response.addLine("请在POS端操作");
    return;
  }
  if (!checks.notJoinedTable(table.live)) return;

  LSTcpDinnerAddItemAndOrderRequestDTO body;
  if (!orderItems(context.cache, record.dishes, body.goodList)) {
    response.addLine("套餐参数异常");
    response.addLine("请在POS端操作！");
    return;
  }
  const std::string token = context.signIns.tokenOf(request);
  if (std::optional<DishStockDTO> shortage = exceededStock(context, token, body.goodList)) {
    writeErrorLines(response, "菜品[" + shortage->dishSkuName + "]余量不足");
    response.addLine("请在POS端操作！");
    return;
  }
  const OrderDetailDTO& order = table.order();
  if (!record.remarks.empty() && !sendRemarks(context, token, order, record.remarks, response)) {
    return;
  }

  placeOrder(context, token, order, record.flowNumber, std::move(body), response);
}
