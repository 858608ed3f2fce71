#ifndef TOLVANE_OPERATIONS_FOLLOW_UPS_H_
#define TOLVANE_OPERATIONS_FOLLOW_UPS_H_

#include "exchange/txt_request.h"
#include "exchange/txt_response.h"
#include "operations/handler_context.h"

// What a waiter does with a dish already ordered: return it, urge it, or
// tally-mark it as served. Each handler first makes sure of the table (signed
// in, a known table, live, in use, with one order), the dish (in the
// catalogue) and the order's cart; the ordered items of the dish are the
// cart's items with the dish's id that were not returned. The answer names
// the table ("0005台"), the dish and the outcome; the server's message
// follows for TC and CPCC.

// TC: returns the request's quantity, taken from the ordered items in cart
// order; more than was ordered returns nothing ("待退菜品超过下单数量").
// The two-digit reason codes the catalogue knows go with the return.
void handleReturnDish(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

// CPCC: urges every ordered item of the dish.
void handleUrgeDish(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

// GT: marks every ordered item of the dish as served. A refusal shows no
// message of the server's.
void handleTallyMark(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

#endif  // TOLVANE_OPERATIONS_FOLLOW_UPS_H_
