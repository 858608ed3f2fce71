/*
 * Asks the local server to print a table's pre-checkout receipt. The standard checks find a table
 * that is not joined, its order id and business format go out with the scene code "CART", and the
 * answer's success alone picks the line written back.
 */
#include "exchange/request_records.h"
#include "lsclient/messages/order_follow_up.h"
#include "operations/error_lines.h"
#include "operations/queries_and_receipts.h"
#include "operations/standard_checks.h"

void handlePreCheckoutPrint(HandlerContext& context, const TxtRequest& request,
                            TxtResponse& response) {
  const BillingQueryRequest record = recordOf<BillingQueryRequest>(request);
  StandardChecks checks(context, request, response);
  CheckedTable table;
  // The checks were given the response to write into, so a failed check ends the handler with
  // nothing added here.
  if (!checks.run(record.tableOrBillNumber, StandardCheck::kNotJoinedTable, table)) return;
  LSTcpPrintPreCheckoutReceiptRequestDTO body;
  body.orderId = table.order().orderId;
  body.businessFormat = table.order().businessFormat;
  body.sceneCode = "CART";
  LSTcpResponseStatus answer;
  // The answer decides alone: a call that could not be made left it refused
  // and without a message.
  if (context.agent != nullptr) {
    context.agent->printPreCheckoutReceipt(context.signIns.tokenOf(request), body, answer);
  }
  if (answer.success) {
    response.addLine("已发起预结单打印");
  } else {
    writeErrorLines(response, answer.errorMsg);
  }
}
