/*
 * Runs the table checks one by one, each writing its failure text and returning false. run chains
 * them up to a chosen check, and what the passed checks found is left in the caller's CheckedTable
 * for the handler to use.
 */
#include "operations/standard_checks.h"

#include "lsclient/messages/table_list.h"

bool StandardChecks::run(const std::string& tableCode, StandardCheck last, CheckedTable& table) {
  // The enum values are the check numbers, so kLiveTable (3) runs checks 1, 2 and 3 and stops;
  // check 1 always runs.
  const int through = static_cast<int>(last);
  if (!signedIn()) return false;
  if (through >= 2 && !knownTable(tableCode, table.cached)) return false;
  if (through >= 3 && !liveTable(table.cached, table.live)) return false;
  if (through >= 4 && !tableInUse(table.live)) return false;
  if (through >= 5 && !singleOrder(table.live)) return false;
  if (through >= 6 && !notJoinedTable(table.live)) return false;
  return true;
}

bool StandardChecks::signedIn() {
  // Kept for user(), which dereferences it, so user() may be called only after this returned true.
  user_ = context_.signIns.signInOf(request_);
  if (user_ != nullptr) return true;
  response_.addLine("尚未登录");
  return false;
}

bool StandardChecks::knownTable(const std::string& tableCode, TableInfoDTO& cached) {
  std::optional<TableInfoDTO> found = context_.cache.get<TableInfoDTO>(tableCode);
  if (found) {
    cached = std::move(*found);
    return true;
  }
  response_.addLine(texts_.unknownTable);
  return false;
}

bool StandardChecks::liveTable(const TableInfoDTO& cached, TableInfoDTO& live) {
  LSTcpResponse<TableListDataDTO> answer;
  const std::string token = context_.signIns.tokenOf(request_);
  // A missing agent, a failed call, a refused answer and a list without the table all give the
  // same text.
  if (context_.agent != nullptr && context_.agent->queryTableList(token, answer) &&
      answer.success) {
    for (TableInfoDTO& entry : answer.data.tableList) {
      if (entry.tableId == cached.tableId) {
        live = std::move(entry);
        return true;
      }
    }
  }
  response_.addLine(texts_.tableQueryFailed);
  return false;
}

bool StandardChecks::tableInUse(const TableInfoDTO& live) {
  // Both conditions are needed so that CheckedTable::order() has an order to return.
  if (live.tableStatus != "FREE" && !live.orderDetailList.empty()) return true;
  response_.addLine("尚未开台");
  return false;
}

bool StandardChecks::singleOrder(const TableInfoDTO& live) {
  if (live.orderDetailList.size() < 2) return true;
  response_.addLine("操作失败！");
  response_.addLine("请在POS端操作");
  return false;
}

bool StandardChecks::notJoinedTable(const TableInfoDTO& live) {
  if (!live.tableLinkFlag) return true;
  response_.addLine("联台订单");
  response_.addLine("请在POS端操作！");
  return false;
}
