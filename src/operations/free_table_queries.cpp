/*
 * Answers three table queries from the live table list: free tables counted by area and seats,
 * free tables listed by code, and the state of one table. The first two check only the sign-in and
 * keep just the tables whose id the catalogue maps to a code. The third finds the table by code
 * through lookUpNamedTable and words its status.
 */
#include <map>
#include <string>

#include "exchange/request_records.h"
#include "operations/error_lines.h"
#include "operations/local_calls.h"
#include "operations/queries_and_receipts.h"
#include "operations/standard_checks.h"

namespace {

bool isFree(const TableInfoDTO& table) {
  // Only the exact status "FREE" counts as free.
  return table.tableStatus == "FREE";
}

// The table's state as the handheld words it.
std::string stateText(const std::string& status) {
  static const std::map<std::string, std::string> words = {{"FREE", "空闲"},
                                                           {"OPEN", "未下单"},
                                                           {"ORDER_PLACED", "已下单"},
                                                           {"ALREADY_SERVING", "已上餐"},
                                                           {"STAY_CLEAN_TABLE", "待清台"},
                                                           {"PAID", "已支付"}};
  auto found = words.find(status);
  // An unknown status is shown as it came, followed by "（未知）", so new states still reach the
  // waiter.
  return found != words.end() ? found->second : status + "（未知）";
}

// The failure of the free-table queries: the handler's line, the server's
// message, "请重试".
void writeRetry(TxtResponse& response, const std::string& line, const std::string& message) {
  writeFailure(response, line, message);
  // "请重试" always comes last, after the server's message.
  response.addLine("请重试");
}

}  // namespace

void handleFreeTableSummary(HandlerContext& context, const TxtRequest& request,
                            TxtResponse& response) {
  recordOf<FreeTableSummaryRequest>(request);
  StandardChecks checks(context, request, response);
  if (!checks.signedIn()) return;
  LSTcpResponse<TableListDataDTO> answer;
  if (!queryLiveTables(context, request, answer)) {
    writeRetry(response, "餐台汇总失败", answer.errorMsg);
    return;
  }
  struct Group {
    std::string areaName;
    std::string seats;
    int count = 0;
  };
  // The key joins area name and seat count as text, so "大厅" with 4 and 10 gives "大厅4" and "大厅10",
  // and "大厅10" sorts first.
  std::map<std::string, Group> groups;  // by area name and seats, in byte order
  for (const TableInfoDTO& table : answer.data.tableList) {
    // Free tables the catalogue has no code for are left out of the count, as in the list below.
    if (!isFree(table) || !context.cache.findTableCodeByTableId(table.tableId)) continue;
    const std::string seats = std::to_string(table.tableNum);
    Group& group = groups[table.areaName + seats];
    // The first table of a group fills in its names; later ones only raise the count.
    if (group.count++ == 0) {
      group.areaName = table.areaName;
      group.seats = seats;
    }
  }
  for (const auto& [key, group] : groups) {
    // Each group gives one line, in key order.
    response.addMultiLine(std::vector<TxtResponseMultiLineSubContent>{
        {group.areaName, 8, ToAnsi | CarryWidth},
        {group.seats, 2, CarryWidth},
        {"人台", 4, ToAnsi | PadSpaceRight},
        {"空闲", 4, ToAnsi},
        {std::to_string(group.count), 2, 0},
    });
  }
}

void handleFreeTableList(HandlerContext& context, const TxtRequest& request,
                         TxtResponse& response) {
  StandardChecks checks(context, request, response);
  if (!checks.signedIn()) return;
  LSTcpResponse<TableListDataDTO> answer;
  if (!queryLiveTables(context, request, answer)) {
    writeRetry(response, "查空闲餐台失败", answer.errorMsg);
    return;
  }
  response.addLine("空闲餐台：");
  for (const TableInfoDTO& table : answer.data.tableList) {
    // Status is checked before the code lookup, and a table without a code gives no line.
    if (!isFree(table)) continue;
    if (auto code = context.cache.findTableCodeByTableId(table.tableId)) {
      response.addLine(*code + " " + table.areaName + " " + table.tableName);
    }
  }
}

void handleTableState(HandlerContext& context, const TxtRequest& request, TxtResponse& response) {
  const ByTableNumberFreeRequest record = recordOf<ByTableNumberFreeRequest>(request);
  NamedTable table;
  if (!lookUpNamedTable(context, request, response, record.tableNumber, table)) return;
  // The list call failed, so the server's message and a retry request are written.
  if (!table.listed) {
    writeRetry(response, "查空闲餐台失败", table.tables.errorMsg);
    return;
  }
  // The list came back but holds no entry with the catalogue's table id.
  if (!table.live) {
    response.addLine("餐台查找失败");
    return;
  }
  response.addLine(record.tableNumber + " 餐台目前状态：");
  response.addLine(stateText(table.live->tableStatus));
}
