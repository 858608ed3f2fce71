#ifndef TOLVANE_OPERATIONS_TABLE_OPERATIONS_H_
#define TOLVANE_OPERATIONS_TABLE_OPERATIONS_H_

#include "exchange/txt_request.h"
#include "exchange/txt_response.h"
#include "operations/handler_context.h"

// Opening, switching and merging tables. Each needs a signed-in handheld
// ("尚未登录") and tables the catalogue knows ("无效参数"); the local server
// has the last word on everything else. Its answer gives a success or failure
// line, then its message, if any, as error lines; a call that never reached
// it reads as a refusal without message.

// KT: opens the table for the guests keyed (1 when none or 0). The table's
// live state is not looked at: an open table is asked for all the same, and
// the server's answer decides "<table> 台开台正常！" or "<table> 台开台失败！".
void handleOpenTable(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

// HT: moves the order of the first table to the second. The table left must
// be in use with a single order; the target is not looked at, the server
// decides whether it may take the order. "换台成功！" or "换台失败！".
void handleSwitchTable(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

// BT: merges the order of the first table (the joining table) into the order
// of the second (the main table). Both must be in use with a single order;
// the joining table is looked at first. "并台成功！" or "并台失败！".
void handleMergeTables(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

#endif  // TOLVANE_OPERATIONS_TABLE_OPERATIONS_H_
