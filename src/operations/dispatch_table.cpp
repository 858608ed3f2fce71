#include "operations/dispatch_table.h"

#include <algorithm>
#include <iterator>

#include "operations/fixed_answers.h"
#include "operations/ordering.h"
#include "operations/sign_in_handler.h"
#include "operations/table_operations.h"
#include "operations/temporary_dish.h"

namespace {

// Adding a handler is one function in its family's file and one row here.
constexpr DispatchRow kDispatchTable[] = {
    {TxtRequestDL, handleSignIn},      {TxtRequestXGMM, handleChangePassword},
    {TxtRequestCT, handleAtCashier},   {TxtRequestXGTT, handleAtCashier},
    {TxtRequestYDDD, handleAtCashier}, {TxtRequestZLQR, handleAtCashier},
    {TxtRequestZZCC, handleAtCashier}, {TxtRequestCLCC, handleAtCashier},
    {TxtRequestKT, handleOpenTable},   {TxtRequestHT, handleSwitchTable},
    {TxtRequestBT, handleMergeTables}, {TxtRequestLSC, handleTemporaryDish},
    {TxtRequestDC, handleOrderDishes},
};

}  // namespace

RequestHandler handlerOf(TxtRequestType type) {
  auto row = std::find_if(std::begin(kDispatchTable), std::end(kDispatchTable),
                          [type](const DispatchRow& r) { return r.type == type; });
  return row == std::end(kDispatchTable) ? nullptr : row->handler;
}
