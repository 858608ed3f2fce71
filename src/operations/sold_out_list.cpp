/*
 * Answers the sold-out list: after the sign-in check it asks the local server for the dish stock
 * under the machine's token, then writes a heading and one fixed-width row per dish; a failed
 * query gives two lines asking for a retry instead.
 */
#include "exchange/request_records.h"
#include "lsclient/messages/stock.h"
#include "operations/local_calls.h"
#include "operations/queries_and_receipts.h"
#include "operations/standard_checks.h"

void handleSoldOutList(HandlerContext& context, const TxtRequest& request, TxtResponse& response) {
  recordOf<OutOfStockListRequest>(request);
  StandardChecks checks(context, request, response);
  if (!checks.signedIn()) return;
  const std::string token = context.signIns.tokenOf(request);
  LSTcpResponse<DishStockListDTO> answer;
  // The lambda fills `answer`, and its data is read only when callSucceeded reports success.
  if (!callSucceeded(context, answer, [&](LocalServerTcpAgent& agent) {
        return agent.queryDishStock(token, answer);
      })) {
    response.addLine("查询估清列表失败");
    response.addLine("请重试");
    return;
  }
  response.addLine("当前已沽清菜品: ");
  for (const DishStockDTO& stock : answer.data.dishStockDTOList) {
    // Each row spans 20 columns: 12 for the name, 4 for the label and 4 for the count, with the
    // last two padded on the left.
    response.addMultiLine(std::vector<TxtResponseMultiLineSubContent>{
        {stock.dishSkuName, 12, ToAnsi | CarryWidth},
        {"剩余", 4, ToAnsi | PadSpaceLeft},
        {stock.todayResidualDecimal, 4, ToAnsi | PadSpaceLeft},
    });
  }
}
