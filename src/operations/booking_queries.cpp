/*
 * Answers the two booking queries from the live table list. The summary lists every booking of
 * every booked table the catalogue has a code for. The single-table query shows the first
 * booking's name and time.
 */
#include <cstdint>
#include <cstdio>
#include <string>

#include "exchange/request_records.h"
#include "operations/local_calls.h"
#include "operations/queries_and_receipts.h"
#include "operations/standard_checks.h"
#include "platform/program.h"

namespace {

// A booking's dinner time (epoch milliseconds) in local time, "%m-%d %H:%M";
// empty for no time (zero or less) and for one the system cannot convert.
std::string bookingTimeText(std::int64_t dinnerTime) {
  platform::LocalTime local;
  // Milliseconds become whole seconds before conversion, so 90500 becomes 90.
  if (dinnerTime <= 0 || !platform::localTimeOfSeconds(dinnerTime / 1000, local)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", local.month, local.day, local.hour,
                local.minute);
  return text;
}

void writeBookingQueryFailure(TxtResponse& response) {
  response.addLine("查预定信息失败");
  response.addLine("请重试");
}

}  // namespace

void handleBookingSummary(HandlerContext& context, const TxtRequest& request,
                          TxtResponse& response) {
  StandardChecks checks(context, request, response);
  if (!checks.signedIn()) return;
  LSTcpResponse<TableListDataDTO> answer;
  if (!queryLiveTables(context, request, answer)) {
    writeBookingQueryFailure(response);
    return;
  }
  bool any = false;
  for (const TableInfoDTO& table : answer.data.tableList) {
    // A table is listed only when it is flagged as booked and the cache has its code. Each booking
    // on it gives one line.
    if (!table.bookingExistFlag) continue;
    auto code = context.cache.findTableCodeByTableId(table.tableId);
    if (!code) continue;
    for (const TableBookingOrderDTO& booking : table.tableBookingOrderList) {
      response.addLine(*code + " " + table.areaName + " " + booking.customerName);
      any = true;
    }
  }
  if (!any) response.addLine("没有预定信息");
}

void handleTableBooking(HandlerContext& context, const TxtRequest& request, TxtResponse& response) {
  const ByTableNumberFreeRequest record = recordOf<ByTableNumberFreeRequest>(request);
  NamedTable table;
  if (!lookUpNamedTable(context, request, response, record.tableNumber, table)) return;
  // listed false means the table list could not be had, while a missing live entry means an
  // invalid number. These are checked in that order.
  if (!table.listed) {
    writeBookingQueryFailure(response);
    return;
  }
  if (!table.live) {
    response.addLine("无效桌台号");
    return;
  }
  if (!table.live->bookingExistFlag) {
    response.addLine(record.tableNumber + " 餐台无预定");
    return;
  }
  response.addLine(record.tableNumber + " 餐台被预定：");
  // A table flagged as booked but with no booking order gets only the heading line.
  if (table.live->tableBookingOrderList.empty()) return;
  const TableBookingOrderDTO& booking = table.live->tableBookingOrderList.front();
  response.addLine(" 预定人：" + booking.customerName);
  response.addLine(" 时间：" + bookingTimeText(booking.dinnerTime));
}
