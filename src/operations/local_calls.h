#ifndef TOLVANE_OPERATIONS_LOCAL_CALLS_H_
#define TOLVANE_OPERATIONS_LOCAL_CALLS_H_

#include <optional>
#include <string>
#include <vector>

#include "exchange/txt_request.h"
#include "exchange/txt_response.h"
#include "lsclient/messages/cart_query.h"
#include "lsclient/messages/catalogue_records.h"
#include "lsclient/messages/table_list.h"
#include "operations/handler_context.h"

// Local-server calls that several handlers make for the request's machine
// (with its token). A call is successful when it was made, its answer
// arrived and parsed, and the answer's "success" is set. A call that could
// not be made leaves an empty answer behind, so its errorMsg shows nothing.

// Runs `call` (a function of the client returning the call's boolean) and
// tells whether it was successful.
template <class Answer, class Call>
bool callSucceeded(HandlerContext& context, Answer& answer, Call call) {
  if (context.agent != nullptr && call(*context.agent)) return answer.success;
  answer = Answer{};
  return false;
}

// Every table with its live state ("/base/table/queryBatchTableList").
bool queryLiveTables(HandlerContext& context, const TxtRequest& request,
                     LSTcpResponse<TableListDataDTO>& answer);

// The cart of `order`, the table's order ("/cart/query/queryCart" with the
// scene "CART").
bool queryOrderCart(HandlerContext& context, const TxtRequest& request, const OrderDetailDTO& order,
                    LSTcpResponse<CartQueryDataDTO>& answer);

// The first of `tables` with `tableId`, or null.
const TableInfoDTO* findLiveTable(const std::vector<TableInfoDTO>& tables,
                                  const std::string& tableId);

// A table the handheld names by its code, as the queries by table number
// (THKX, THYD) look it up.
struct NamedTable {
  TableInfoDTO cached;                     // the catalogue's
  bool listed = false;                     // the table list call was successful
  LSTcpResponse<TableListDataDTO> tables;  // its answer
  std::optional<TableInfoDTO> live;        // the first listed entry with the cached tableId
};

// Checks the machine's sign-in and the catalogue's table (writing "尚未登录"
// or "无效桌台号" and returning false), then reads the table list; how a
// failed list or a table not listed is worded is the caller's.
bool lookUpNamedTable(HandlerContext& context, const TxtRequest& request, TxtResponse& response,
                      const std::string& tableCode, NamedTable& table);

#endif  // TOLVANE_OPERATIONS_LOCAL_CALLS_H_
