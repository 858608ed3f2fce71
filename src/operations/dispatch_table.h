#ifndef TOLVANE_OPERATIONS_DISPATCH_TABLE_H_
#define TOLVANE_OPERATIONS_DISPATCH_TABLE_H_

#include "exchange/txt_request.h"
#include "exchange/txt_response.h"
#include "operations/handler_context.h"

// A handler turns one request into answer lines: it reads the request's
// record, talks to the local server through the context and fills the
// response with addLine/addMultiLine. It neither sets the response's header
// nor commits it; the request cycle does both.
using RequestHandler = void (*)(HandlerContext& context, const TxtRequest& request,
                                TxtResponse& response);

// One row of the dispatch table. Several types may share a handler.
struct DispatchRow {
  TxtRequestType type;
  RequestHandler handler;
};

// The handler of `type`, or null when the table has no row for it: KJ (which
// the cycle acknowledges without an answer), DX and unknown types, which the
// cycle refuses.
RequestHandler handlerOf(TxtRequestType type);

#endif  // TOLVANE_OPERATIONS_DISPATCH_TABLE_H_
