/*
 * Maps each request type to its handler through one constant table. handlerOf scans the table, so
 * a lookup costs one pass over the rows. Several types can share a handler, as the cashier-only
 * and pre-checkout-print rows do.
 */
#include "operations/dispatch_table.h"

#include <algorithm>
#include <iterator>

#include "operations/fixed_answers.h"
#include "operations/follow_ups.h"
#include "operations/ordering.h"
#include "operations/queries_and_receipts.h"
#include "operations/sign_in_handler.h"
#include "operations/table_operations.h"
#include "operations/temporary_dish.h"

namespace {

// Adding a handler is one function in its family's file and one row here.
constexpr DispatchRow kDispatchTable[] = {
    {TxtRequestDL, handleSignIn},
    {TxtRequestXGMM, handleChangePassword},
    {TxtRequestCT, handleAtCashier},
    {TxtRequestXGTT, handleAtCashier},
    {TxtRequestYDDD, handleAtCashier},
    {TxtRequestZLQR, handleAtCashier},
    {TxtRequestZZCC, handleAtCashier},
    {TxtRequestCLCC, handleAtCashier},
    // Table operations.
    {TxtRequestKT, handleOpenTable},
    {TxtRequestHT, handleSwitchTable},
    {TxtRequestBT, handleMergeTables},
    // Ordering.
    {TxtRequestDC, handleOrderDishes},
    {TxtRequestLSC, handleTemporaryDish},
    // Dish follow-ups.
    {TxtRequestTC, handleReturnDish},
    {TxtRequestCPCC, handleUrgeDish},
    {TxtRequestGT, handleTallyMark},
    // Queries and receipts.
    {TxtRequestKXHZ, handleFreeTableSummary},
    {TxtRequestLBKX, handleFreeTableList},
    {TxtRequestTHKX, handleTableState},
    {TxtRequestYDHZ, handleBookingSummary},
    {TxtRequestTHYD, handleTableBooking},
    {TxtRequestGQLB, handleSoldOutList},
    {TxtRequestZDCX, handleBillQuery},
    {TxtRequestDXFD, handlePreCheckoutPrint},
    {TxtRequestDYXF, handlePreCheckoutPrint},
    {TxtRequestQQJZ, handlePreCheckoutPrint},
    {TxtRequestDYDC, handlePreCheckoutPrint},
    {TxtRequestDJZD, handlePreCheckoutPrint},
};

}  // namespace

// Linear search, in which the first row with the type wins. A type with no row gives nullptr,
// which the caller must check before calling.
RequestHandler handlerOf(TxtRequestType type) {
  auto row = std::find_if(std::begin(kDispatchTable), std::end(kDispatchTable),
                          [type](const DispatchRow& r) { return r.type == type; });
  return row == std::end(kDispatchTable) ? nullptr : row->handler;
}
