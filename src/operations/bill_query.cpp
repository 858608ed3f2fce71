/*
 * Answers a bill query for one table or bill number. The standard checks must find exactly one
 * order, and that order's cart is fetched. The answer is a heading, a count-and-total line, and
 * one fixed-width row per dish.
 */
#include <string>
#include <vector>

#include "exchange/request_records.h"
#include "operations/local_calls.h"
#include "operations/queries_and_receipts.h"
#include "operations/standard_checks.h"

void handleBillQuery(HandlerContext& context, const TxtRequest& request, TxtResponse& response) {
  const BillingQueryRequest record = recordOf<BillingQueryRequest>(request);
  StandardChecks checks(context, request, response);
  CheckedTable table;
  if (!checks.run(record.tableOrBillNumber, StandardCheck::kSingleOrder, table)) return;
  LSTcpResponse<CartQueryDataDTO> cart;
  if (!queryOrderCart(context, request, table.order(), cart)) {
    response.addLine("操作失败！");
    response.addLine("请在POS端操作");
    return;
  }
  response.addLine(record.tableOrBillNumber + " 账单：");
  std::vector<const OrderItemDTO*> items;
  // Items from every batch go into one list, so batches of 2, 1 and 2 dishes give "总计5道菜".
  for (const OrderBatchDTO& batch : cart.data.dcOrderBatchDTOList) {
    for (const OrderItemDTO& item : batch.orderItemList) items.push_back(&item);
  }
  response.addLine("总计" + std::to_string(items.size()) + "道菜 " + cart.data.cartDTO.totalFeeStr +
                   "元");
  for (const OrderItemDTO* item : items) {
    // Each row has name, count, unit and a mark in widths 10, 4, 4 and 2. The mark is √ when
    // finishedDishFlag is "Y" and ⊙ otherwise.
    response.addMultiLine(std::vector<TxtResponseMultiLineSubContent>{
        {item->itemName, 10, ToAnsi | CarryWidth},
        {item->itemNumStr, 4, PadSpaceLeft},
        {item->unitName, 4, ToAnsi | PadSpaceLeft},
        {item->finishedDishFlag == "Y" ? "√" : "⊙", 2, ToAnsi},
    });
  }
}
