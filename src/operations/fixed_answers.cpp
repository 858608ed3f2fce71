/*
 * Fixed answers that make no local-server call.
 */
#include "operations/fixed_answers.h"

#include "exchange/request_records.h"

void handleChangePassword(HandlerContext&, const TxtRequest&, TxtResponse& response) {
  response.addLine("0 暂不支持");
}

void handleAtCashier(HandlerContext&, const TxtRequest& request, TxtResponse& response) {
  // Each record is parsed only for its side of reaching the log, and the result is dropped.
  switch (request.type()) {
    case TxtRequestYDDD:
      recordOf<BookingArrivalRequest>(request);
      break;
    case TxtRequestZLQR:
      recordOf<WeightConfirmationRequest>(request);
      break;
    case TxtRequestZZCC:
      recordOf<BillingQueryRequest>(request);
      break;
    case TxtRequestCLCC:
      recordOf<CategoryReminderRequest>(request);
      break;
    default:  // CT and XGTT carry no record
      break;
  }
  response.addLine("请到收银机上操作！");
}
