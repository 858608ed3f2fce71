/*
 * Orders a temporary dish in two server calls. The dish is first added to the table order's cart
 * as a temporary item under a fresh cart item id, and then that one item is ordered by naming the
 * same id. The table checks 2 to 6 run only once the permission has been granted.
 */
#include "operations/temporary_dish.h"

#include "basedata/txt_rows.h"
#include "exchange/request_records.h"
#include "lsclient/messages/auth.h"
#include "lsclient/messages/cart_item.h"
#include "lsclient/messages/cart_order.h"
#include "operations/error_lines.h"
#include "operations/standard_checks.h"

namespace {

// The permission to order a dish that is not on the menu.
constexpr const char* kTemporaryDishPermission = "tymo_ord_b_pos_linshicaibxcpk";

// The dish as a temporary cart item of the table's order, under a fresh id.
AddItemRequest temporaryItemOf(const TemporaryDishRequest& record, const OrderDetailDTO& order) {
  AddItemRequest item;
  item.orderId = order.orderId;
  item.businessFormat = order.businessFormat;
  item.customerFlag = "N";
  item.temporaryDishFlag = "Y";
  item.mustOrderFlag = "N";
  item.itemName = record.dishName;
  item.itemPriceStr = record.dishPrice;
  item.itemNumStr = leadingNumber(record.quantity);
  item.weighDishFlag = "N";
  item.unitName = record.dishUnit;
  item.secondUnitName = record.dishUnit;
  item.requisiteCookMethodFlag = "N";
  item.joinManualPromoFlag = "N";
  item.changePriceFlag = "N";
  // Only the exact text "1" makes the dish wait for a call; anything else, empty included, gives
  // "N".
  item.waitCallFlag = record.callFlag == "1" ? "Y" : "N";
  // orderOf passes this id on, so the order call covers this item alone and not the rest of the
  // cart.
  item.cartItemId = newTraceId();
  return item;
}

// Orders the one cart item just added to the table's order.
LSTcpDinnerOrderRequest orderOf(const AddItemRequest& item) {
  LSTcpDinnerOrderRequest order;
  order.orderId = item.orderId;
  order.businessFormat = item.businessFormat;
  order.jointTableFlag = "N";
  order.preCheck = false;
  order.operateItemSourceType = "ALL";
  order.checkLimitOrderRule = false;
  order.checkPromoRemove = true;
  order.currOrderCartItemIdList = {item.cartItemId};
  return order;
}

void writeRefusal(TxtResponse& response, const LSTcpResponseStatus& answer) {
  writeFailure(response, "点临时菜失败", answer.errorMsg);
  response.addLine("请在POS端操作");
}

}  // namespace

void handleTemporaryDish(HandlerContext& context, const TxtRequest& request,
                         TxtResponse& response) {
  StandardChecks checks(context, request, response, kInvalidParameterTexts);
  if (!checks.signedIn()) return;
  // A missing agent is answered like a refused permission; past this point the agent is known to
  // be set, so the later calls need no null check.
  if (context.agent == nullptr ||
      !context.agent->batchVerifyAuth(checks.user(),
                                      {AuthRequestDTO{kTemporaryDishPermission, "FUNCTION"}})) {
    response.addLine("没有权限");
    return;
  }

  const TemporaryDishRequest record = recordOf<TemporaryDishRequest>(request);
  CheckedTable table;
  if (!checks.knownTable(record.tableOrBillNumber, table.cached) ||
      !checks.liveTable(table.cached, table.live) || !checks.tableInUse(table.live) ||
      !checks.singleOrder(table.live) || !checks.notJoinedTable(table.live)) {
    return;
  }

  const std::string& token = checks.user().token;
  const AddItemRequest item = temporaryItemOf(record, table.order());
  LSTcpResponseStatus added;
  // A failed call and a refused answer are reported alike, and dinnerOrder is then not tried.
  if (!context.agent->addItem(token, item, added) || !added.success) {
    writeRefusal(response, added);
    return;
  }
  LSTcpResponseStatus ordered;
  if (!context.agent->dinnerOrder(token, orderOf(item), ordered) || !ordered.success) {
    writeRefusal(response, ordered);
    return;
  }
  response.addLine("点临时菜成功！");
}
