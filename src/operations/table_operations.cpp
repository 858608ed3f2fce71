/*
 * Each handler reads its request record, runs the standard checks it needs one at a time and
 * builds the local server's message from the catalogue table and, where an order exists, the live
 * order. It then sends the message under the user's token and writes the verdict. A missing agent
 * skips the call, and the untouched answer is then reported as a refusal.
 */
#include "operations/table_operations.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "exchange/request_records.h"
#include "lsclient/messages/table_orders.h"
#include "operations/error_lines.h"
#include "operations/standard_checks.h"

namespace {

// The guests keyed: the leading digits as a number, 1 when there are none or
// they make 0.
std::int32_t guestsOf(std::string_view keyed) {
  // Kept in 64 bits and capped at the 32-bit maximum on each step, so guests * 10 + 9 never
  // overflows: "12a" gives 12, "abc" and "00" give 1, and a long run of digits gives 2147483647.
  std::int64_t guests = 0;
  for (char c : keyed) {
    if (c < '0' || c > '9') break;
    guests =
        std::min<std::int64_t>(guests * 10 + (c - '0'), std::numeric_limits<std::int32_t>::max());
  }
  return guests == 0 ? 1 : static_cast<std::int32_t>(guests);
}

// The catalogue's table as the order messages name it.
TableBaseDTO tableBaseOf(const TableInfoDTO& cached, std::int32_t diners) {
  TableBaseDTO table;
  table.tableId = cached.tableId;
  table.tableNo = cached.tableNo;
  table.tableName = cached.tableName;
  table.areaId = cached.areaId;
  table.areaName = cached.areaName;
  table.dinnersNum = diners;
  table.tableNum = cached.tableNum;
  return table;
}

// The server's verdict, then its message. Only "success" decides: a call
// that failed leaves the answer empty, which reads as a refusal without
// message.
void writeVerdict(TxtResponse& response, const LSTcpResponseStatus& answer, const std::string& done,
                  const std::string& refused) {
  writeFailure(response, answer.success ? done : refused, answer.errorMsg);
}

}  // namespace

void handleOpenTable(HandlerContext& context, const TxtRequest& request, TxtResponse& response) {
  const OpenTableRequest record = recordOf<OpenTableRequest>(request);
  StandardChecks checks(context, request, response, kInvalidParameterTexts);
  TableInfoDTO cached;
  if (!checks.signedIn() || !checks.knownTable(record.tableNumber, cached)) return;

  LSTcpTableOpenRequestDTO body;
  body.businessFormat = "DINNER";
  // The table is described from the catalogue entry, since no live query is made for an opening.
  body.openTableRequest.table = tableBaseOf(cached, guestsOf(record.guestCount));
  body.openTableRequest.openTableType = "NORMAL";
  LSTcpResponseStatus answer;
  if (context.agent != nullptr) context.agent->openTable(checks.user().token, body, answer);
  writeVerdict(response, answer, record.tableNumber + " 台开台正常！",
               record.tableNumber + " 台开台失败！");
}

void handleSwitchTable(HandlerContext& context, const TxtRequest& request, TxtResponse& response) {
  const ChangeTableRequest record = recordOf<ChangeTableRequest>(request);
  StandardChecks checks(context, request, response, kInvalidParameterTexts);
  CheckedTable left;
  TableInfoDTO target;
  // Both tables must be known before the table left is looked up live, so an unknown target fails
  // with "无效参数" without a server query; the target is never checked live.
  if (!checks.signedIn() || !checks.knownTable(record.originalTableAndBill, left.cached) ||
      !checks.knownTable(record.newTableAndBill, target) ||
      !checks.liveTable(left.cached, left.live) || !checks.tableInUse(left.live) ||
      !checks.singleOrder(left.live)) {
    return;
  }

  LSTcpSwitchTableRequestDTO body;
  body.orderId = left.order().orderId;
  // The diner count moves with the order: the target table gets the dinersNum of the left table's
  // order, not a keyed number.
  body.targetTable = tableBaseOf(target, left.order().dinersNum);
  body.checkAttachFeeChange = true;
  LSTcpResponseStatus answer;
  if (context.agent != nullptr) context.agent->switchTable(checks.user().token, body, answer);
  writeVerdict(response, answer, "换台成功！", "换台失败！");
}

void handleMergeTables(HandlerContext& context, const TxtRequest& request, TxtResponse& response) {
  const MergeTableRequest record = recordOf<MergeTableRequest>(request);
  StandardChecks checks(context, request, response, kInvalidParameterTexts);
  CheckedTable joining;
  CheckedTable main;
  // Each step checks the joining table before the main one, so when both would fail, the joining
  // table's text is the one written.
  if (!checks.signedIn() || !checks.knownTable(record.originalTableAndBill, joining.cached) ||
      !checks.knownTable(record.mergedTableAndBill, main.cached) ||
      !checks.liveTable(joining.cached, joining.live) ||
      !checks.liveTable(main.cached, main.live) || !checks.tableInUse(joining.live) ||
      !checks.tableInUse(main.live) || !checks.singleOrder(joining.live) ||
      !checks.singleOrder(main.live)) {
    return;
  }

  LSTcpMergeRemovePromoRequestDTO body;
  // The main order is both the order the call acts on and the one the joining order merges into;
  // the joining order is the only sub-order.
  body.orderId = main.order().orderId;
  body.businessFormat = "DINNER";
  body.checkBusinessFormat = true;
  body.mergeOrderRequest.mainOrderId = main.order().orderId;
  body.mergeOrderRequest.subOrderIds = {joining.order().orderId};
  LSTcpResponseStatus answer;
  if (context.agent != nullptr) context.agent->mergeRemovePromo(checks.user().token, body, answer);
  writeVerdict(response, answer, "并台成功！", "并台失败！");
}
