/*
 * Implements the local-server calls several handlers share. Each call takes the request's sign-in
 * token and goes through callSucceeded, so a missing agent, a failed call and an unsuccessful
 * answer all give false. lookUpNamedTable combines the sign-in and table checks with a table-list
 * query and a search for the table's live entry.
 */
#include "operations/local_calls.h"

#include "lsclient/messages/cart_base.h"
#include "operations/standard_checks.h"

bool queryLiveTables(HandlerContext& context, const TxtRequest& request,
                     LSTcpResponse<TableListDataDTO>& answer) {
  const std::string token = context.signIns.tokenOf(request);
  return callSucceeded(context, answer, [&](LocalServerTcpAgent& agent) {
    return agent.queryTableList(token, answer);
  });
}

bool queryOrderCart(HandlerContext& context, const TxtRequest& request, const OrderDetailDTO& order,
                    LSTcpResponse<CartQueryDataDTO>& answer) {
  CartBaseRequest body;
  body.orderId = order.orderId;
  body.businessFormat = order.businessFormat;
  // The scene is always "CART" here.
  body.sceneCode = "CART";
  const std::string token = context.signIns.tokenOf(request);
  return callSucceeded(context, answer, [&](LocalServerTcpAgent& agent) {
    return agent.queryCart(token, body, answer);
  });
}

const TableInfoDTO* findLiveTable(const std::vector<TableInfoDTO>& tables,
                                  const std::string& tableId) {
  for (const TableInfoDTO& table : tables) {
    // The first match wins; later entries with the same id are ignored.
    if (table.tableId == tableId) return &table;
  }
  return nullptr;
}

bool lookUpNamedTable(HandlerContext& context, const TxtRequest& request, TxtResponse& response,
                      const std::string& tableCode, NamedTable& table) {
  StandardChecks checks(context, request, response);
  if (!checks.signedIn() || !checks.knownTable(tableCode, table.cached)) return false;
  // The search below runs whatever this returned; a call that was not made leaves an empty list,
  // so live stays empty.
  table.listed = queryLiveTables(context, request, table.tables);
  if (const TableInfoDTO* live = findLiveTable(table.tables.data.tableList, table.cached.tableId)) {
    table.live = *live;
  }
  // Returns true once the checks pass, whatever the list call gave; callers read listed and live.
  return true;
}
