#ifndef TOLVANE_OPERATIONS_SIGN_IN_HANDLER_H_
#define TOLVANE_OPERATIONS_SIGN_IN_HANDLER_H_

#include "exchange/txt_request.h"
#include "exchange/txt_response.h"
#include "operations/handler_context.h"

// DL: a sign-in, or a sign-out when the password is empty. The answer is one
// line that begins with "1 " on success and "0 " on failure; a sign-in shows
// the user's name, a failed one what went wrong. A failed sign-in leaves the
// machine's earlier sign-in as it was; a sign-out forgets it even when the
// local server refused it.
void handleSignIn(HandlerContext& context, const TxtRequest& request, TxtResponse& response);

#endif  // TOLVANE_OPERATIONS_SIGN_IN_HANDLER_H_
