#ifndef TOLVANE_OPERATIONS_QUERIES_AND_RECEIPTS_H_
#define TOLVANE_OPERATIONS_QUERIES_AND_RECEIPTS_H_

#include "exchange/txt_request.h"
#include "exchange/txt_response.h"
#include "operations/handler_context.h"

// The handheld's questions (free tables, one table's state, bookings, the
// sold-out list, a table's bill) and its request for a pre-checkout
// receipt. Every handler first requires the machine to be signed in
// ("尚未登录"). Tables are named by their handheld codes; a table the
// catalogue holds no code for is left out of every list. Rows go through the
// response's encoder, fitted to the handheld's 20-byte lines.
//
// The handlers live in one file per subject: free_table_queries.cpp,
// booking_queries.cpp, sold_out_list.cpp, bill_query.cpp and
// pre_checkout_print.cpp.

// KXHZ: one row per area and seat count of the free tables, in ascending
// byte order of the area name followed by the seats ("大厅10" before
// "大厅4"): area, seats, "人台", "空闲", count.
void handleFreeTableSummary(HandlerContext& context, const TxtRequest& request,
                            TxtResponse& response);

// LBKX: "空闲餐台：", then "<code> <area> <table name>" per free table.
void handleFreeTableList(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

// THKX: "<code> 餐台目前状态：" and the state in words; a state word the
// handheld has no words for is shown followed by "（未知）".
void handleTableState(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

// YDHZ: "<code> <area> <customer>" per booking of every booked table, or
// "没有预定信息".
void handleBookingSummary(HandlerContext& context, const TxtRequest& request,
                          TxtResponse& response);

// THYD: whether the table is booked and, for its first booking, who booked
// and for when (local time, "01-01 18:00").
void handleTableBooking(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

// GQLB: "当前已沽清菜品: ", then the name and what is left of every stock
// entry.
void handleSoldOutList(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

// ZDCX: the bill of a table with one order: the total, then one row per item
// with its quantity, unit and "√" once served ("⊙" until then).
void handleBillQuery(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

// DXFD, DYXF, QQJZ, DYDC and DJZD: has the cashier's printer print the
// pre-checkout receipt of a table with one order, not joined to another. A
// refusal shows only the server's message.
void handlePreCheckoutPrint(HandlerContext& context, const TxtRequest& request,
                            TxtResponse& response);

#endif  // TOLVANE_OPERATIONS_QUERIES_AND_RECEIPTS_H_
