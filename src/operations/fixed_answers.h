#ifndef TOLVANE_OPERATIONS_FIXED_ANSWERS_H_
#define TOLVANE_OPERATIONS_FIXED_ANSWERS_H_

#include "exchange/txt_request.h"
#include "exchange/txt_response.h"
#include "operations/handler_context.h"

// The request types the proxy answers without the local server, one line
// each.

// XGMM: "0 暂不支持".
void handleChangePassword(HandlerContext& context, const TxtRequest& request,
                          TxtResponse& response);

// CT, XGTT, YDDD, ZLQR, ZZCC and CLCC: "请到收银机上操作！". The record of
// the types that have one is parsed first, so that its description reaches
// the log.
void handleAtCashier(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

#endif  // TOLVANE_OPERATIONS_FIXED_ANSWERS_H_
