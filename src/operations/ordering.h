#ifndef TOLVANE_OPERATIONS_ORDERING_H_
#define TOLVANE_OPERATIONS_ORDERING_H_

#include "exchange/txt_request.h"
#include "exchange/txt_response.h"
#include "operations/handler_context.h"

// DC: orders the handheld's dishes and set meals onto the table's open order
// in one "/cart/dinnerAddItemAndOrder", after the order's remarks went out as
// order notes. In this order, each step stopping the handler when it fails:
//
//   a flow number accepted less than 5 minutes ago   the four duplicate lines
//   signed in                                        "尚未登录"
//   dish lines                                       "无下单菜品"
//   known, live, open table                          the standard checks' texts
//   one order on the table, not a joined table       "并台订单"/"联台订单" ...
//   set-meal lines fit their rules                   "套餐参数异常" ...
//   today's stock                                    "菜品[<name>]余量不足" ...
//   remarks accepted as order notes                  the server's message
//   the order                                        "点菜成功！" / "点菜失败！" /
//                                                    "存在未下单的菜品！", then
//                                                    the server's message
//
// The duplicate check comes before the sign-in check. The flow number is
// written down as in flight before the order goes out, and remembered once
// the local server accepted the order or had it whole without an answer
// being read (it may have been placed); a refused or unsent order can be sent
// again at once. Needs the context's flow numbers.
void handleOrderDishes(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

#endif  // TOLVANE_OPERATIONS_ORDERING_H_
