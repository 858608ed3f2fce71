#ifndef TOLVANE_OPERATIONS_TEMPORARY_DISH_H_
#define TOLVANE_OPERATIONS_TEMPORARY_DISH_H_

#include "exchange/txt_request.h"
#include "exchange/txt_response.h"
#include "operations/handler_context.h"

// LSC: a dish that is not on the menu, named, priced and counted on the
// handheld. Ordering one is a privilege: the signed-in user's permission is
// verified first ("没有权限"), and only then is the request read. The table
// must be known ("无效参数"), in use, with a single order and not joined;
// the dish goes into that order's cart as a temporary item and is ordered at
// once under the order-creation grant.
//
// Answers "点临时菜成功！" when both steps are accepted (the server's message,
// if any, is not shown), else "点临时菜失败", the server's message as error
// lines and "请在POS端操作". A dish added but not ordered stays in the cart.
void handleTemporaryDish(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

#endif  // TOLVANE_OPERATIONS_TEMPORARY_DISH_H_
