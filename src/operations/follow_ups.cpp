/*
 * Handles the return, urge and tally-mark requests on a dish already ordered. findOrderedDish runs
 * the table checks, looks the dish up in the catalogue, then collects from the order's cart the
 * unreturned items carrying the dish's id. A return builds groups from the requested quantity and
 * sends one batch return. Urging and tally-marking pass every collected item's id to one agent
 * method through actOnEveryItem. All three end in writeOutcome, and the FollowUpTexts constant
 * each handler picks supplies every line it writes.
 */
#include "operations/follow_ups.h"

#include <algorithm>
#include <string>
#include <vector>

#include "basedata/txt_rows.h"
#include "exchange/request_records.h"
#include "lsclient/messages/return_goods.h"
#include "operations/error_lines.h"
#include "operations/local_calls.h"
#include "operations/standard_checks.h"

namespace {

// The texts in which the three handlers differ.
struct FollowUpTexts {
  // Handed to StandardChecks, which writes these lines when its own checks fail.
  CheckTexts checks;
  const char* unknownDish;
  const char* nothingOrdered;
  const char* done;
  const char* failed;
  // Only the tally texts clear this, so a refused tally-mark shows the failure line alone.
  bool serverMessage;  // the error lines of the server's message follow the outcome
};

// The return texts spell out their own check texts, where urge and tally reuse shared ones.
constexpr FollowUpTexts kReturnTexts{.checks = {"无效参数", "桌台信息查询失败"},
                                     .unknownDish = "未知退菜菜品",
                                     .nothingOrdered = "未找到待退的菜品",
                                     .done = "退菜成功！",
                                     .failed = "退菜失败！",
                                     .serverMessage = true};
constexpr FollowUpTexts kUrgeTexts{.checks = kTableInfoTexts,
                                   .unknownDish = "未知催菜菜品",
                                   .nothingOrdered = "未找到待催的菜品",
                                   .done = "催菜成功！",
                                   .failed = "催菜失败！",
                                   .serverMessage = true};
constexpr FollowUpTexts kTallyTexts{.checks = kInvalidParameterTexts,
                                    .unknownDish = "未知菜品",
                                    .nothingOrdered = "未找到待勾挑的菜品",
                                    .done = "勾挑成功！",
                                    .failed = "勾挑失败，请重试！",
                                    .serverMessage = false};

// What the common beginning found.
struct OrderedDish {
  CheckedTable table;
  DishInfoDTO dish;
  std::vector<OrderItemDTO> items;  // ordered and not returned, in cart order
};

// The checks on the table (no joined-table check), the dish and the cart.
bool findOrderedDish(HandlerContext& context, const TxtRequest& request, TxtResponse& response,
                     const FollowUpTexts& texts, const std::string& tableCode,
                     const std::string& dishCode, OrderedDish& found) {
  // On failure StandardChecks has already written its line, so the function just returns false.
  StandardChecks checks(context, request, response, texts.checks);
  if (!checks.run(tableCode, StandardCheck::kSingleOrder, found.table)) return false;
  // The dish is looked up only after the table passes, so a bad table is reported before an
  // unknown dish.
  std::optional<DishInfoDTO> dish = context.cache.get<DishInfoDTO>(dishCode);
  if (!dish) {
    response.addLine(texts.unknownDish);
    return false;
  }
  found.dish = std::move(*dish);
  LSTcpResponse<CartQueryDataDTO> cart;
  // A failed cart query, including one made with no agent, writes fixed lines and never the
  // server's message.
  if (!queryOrderCart(context, request, found.table.order(), cart)) {
    response.addLine("操作失败！");
    response.addLine("请在POS端操作");
    return false;
  }
  for (OrderBatchDTO& batch : cart.data.dcOrderBatchDTOList) {
    for (OrderItemDTO& item : batch.orderItemList) {
      // Only refundFlag "Y" is excluded; any other value, empty included, counts as ordered. Items
      // are moved out of the cart, which is not read again.
      if (item.itemId == found.dish.dishId && item.refundFlag != "Y") {
        found.items.push_back(std::move(item));
      }
    }
  }
  // Returns true even when no item matched; each caller words an empty list itself.
  return true;
}

// One id per item in cart order; duplicates are kept.
std::vector<std::string> orderItemIds(const std::vector<OrderItemDTO>& items) {
  std::vector<std::string> ids;
  for (const OrderItemDTO& item : items) ids.push_back(item.orderItemId);
  return ids;
}

void writeOutcome(TxtResponse& response, const FollowUpTexts& texts, const std::string& tableCode,
                  const OrderedDish& found, bool done, const LSTcpResponseStatus& answer) {
  // The table code is written as the waiter keyed it, not as the catalogue holds it.
  response.addLine(tableCode + "台");
  response.addLine(found.dish.dishName);
  response.addLine(done ? texts.done : texts.failed);
  // The server's message is written after success too, whenever errorMsg holds one.
  if (texts.serverMessage) writeErrorLines(response, answer.errorMsg);
}

// The returns that take `quantity` from the items in order; false when the
// items hold less than that.
bool returnGroups(double quantity, const std::string& orderId,
                  const std::vector<OrderItemDTO>& items, std::vector<ReturnDishGroupDTO>& groups) {
  // Worked example with two items of itemNum 2 each: quantity 3 gives groups of 2 and 1, leaves 0
  // and returns true, while quantity 5 gives 2 and 2, leaves 1 and returns false.
  double left = quantity;
  for (const OrderItemDTO& item : items) {
    const double taken = std::min(left, item.itemNum);
    groups.push_back(ReturnDishGroupDTO{orderId, {ReturnItemDTO{item.orderItemId, taken, taken}}});
    left -= taken;
    // Stopping here leaves later items untouched once the quantity is covered.
    if (left <= 0) break;
  }
  // Every pass of the loop pushes a group before it can break, so groups stays empty only when
  // items is empty.
  return left <= 0;
}

// The reasons of the two-byte codes the catalogue knows; others are passed
// over.
std::vector<TableRemarkDTO> returnReasons(const CatalogueCache& cache, const std::string& codes) {
  std::vector<TableRemarkDTO> reasons;
  // Codes are read in pairs from the start and a trailing odd byte is ignored, so "0103x" is read
  // as "01" and "03".
  for (std::size_t at = 0; at + 2 <= codes.size(); at += 2) {
    if (auto reason = cache.get<LSTcpReasonConfigResponseDTO>(codes.substr(at, 2))) {
      // Each code the catalogue knows gives one reason with its id and content; unknown codes are
      // skipped without a line.
      reasons.push_back(TableRemarkDTO{reason->id, reason->content, 4});
    }
  }
  return reasons;
}

// An action on some items of one order (urge, finish).
using ItemsAction = bool (LocalServerTcpAgent::*)(const std::string& token,
                                                  const std::string& orderId,
                                                  const std::vector<std::string>& orderItemIds,
                                                  LSTcpResponseStatus& answer);

// The action on every ordered item of the dish.
void actOnEveryItem(HandlerContext& context, const TxtRequest& request, TxtResponse& response,
                    const FollowUpTexts& texts, const std::string& tableCode,
                    const std::string& dishCode, ItemsAction action) {
  OrderedDish found;
  if (!findOrderedDish(context, request, response, texts, tableCode, dishCode, found)) return;
  // Without collected items, no call is made and only the nothing-ordered line is written.
  if (found.items.empty()) {
    response.addLine(texts.nothingOrdered);
    return;
  }
  // The token is read only after every check has passed.
  const std::string token = context.signIns.tokenOf(request);
  LSTcpResponseStatus answer;
  const bool done = callSucceeded(context, answer, [&](LocalServerTcpAgent& agent) {
    // All collected item ids go in a single call for the table's one order.
    return (agent.*action)(token, found.table.order().orderId, orderItemIds(found.items), answer);
  });
  writeOutcome(response, texts, tableCode, found, done, answer);
}

}  // namespace

void handleReturnDish(HandlerContext& context, const TxtRequest& request, TxtResponse& response) {
  const WxReturnDishRequest record = recordOf<WxReturnDishRequest>(request);
  OrderedDish found;
  if (!findOrderedDish(context, request, response, kReturnTexts, record.tableOrBillNumber,
                       record.dishNumber, found)) {
    return;
  }
  const OrderDetailDTO& order = found.table.order();
  LSTcpBatchReturnGoodsRequest body;
  body.orderId = order.orderId;
  body.businessFormat = order.businessFormat;
  ReturnOrderItemRequestDTO& returned = body.returnOrderItemRequest;
  // Only the leading number of the keyed quantity is used.
  const bool enough = returnGroups(leadingNumber(record.quantity), order.orderId, found.items,
                                   returned.returnDishGroups);
  // Reached only when the cart held no unreturned item of the dish, so this is checked before the
  // shortfall.
  if (returned.returnDishGroups.empty()) {
    response.addLine(kReturnTexts.nothingOrdered);
    return;
  }
  // A quantity above what was ordered sends nothing at all, not even the part that fits.
  if (!enough) {
    response.addLine("待退菜品超过下单数量");
    return;
  }
  returned.printReceipt = true;
  returned.isAbolishReturn = false;
  // A request whose codes are all unknown still returns the dish, with an empty reason list.
  returned.reasons = returnReasons(context.cache, record.returnReason);
  returned.lineRefund = false;
  returned.returnItemOperateType = "ALL";

  const std::string token = context.signIns.tokenOf(request);
  LSTcpResponseStatus answer;
  // All groups go to the server in one batch call.
  const bool done = callSucceeded(context, answer, [&](LocalServerTcpAgent& agent) {
    return agent.batchReturnGoods(token, body, answer);
  });
  writeOutcome(response, kReturnTexts, record.tableOrBillNumber, found, done, answer);
}

void handleUrgeDish(HandlerContext& context, const TxtRequest& request, TxtResponse& response) {
  const SpecificDishReminderRequest record = recordOf<SpecificDishReminderRequest>(request);
  // urgeDish is passed as a member pointer, and actOnEveryItem calls it on the agent.
  actOnEveryItem(context, request, response, kUrgeTexts, record.tableOrBillNumber,
                 record.dishNumber, &LocalServerTcpAgent::urgeDish);
}

void handleTallyMark(HandlerContext& context, const TxtRequest& request, TxtResponse& response) {
  const TallyMarkRequest record = recordOf<TallyMarkRequest>(request);
  // The tally texts keep the server's message out of the answer, whatever the outcome.
  actOnEveryItem(context, request, response, kTallyTexts, record.tableOrBillNumber,
                 record.dishNumber, &LocalServerTcpAgent::finishDish);
}
