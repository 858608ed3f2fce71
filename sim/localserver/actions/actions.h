#ifndef TOLVANE_SIM_LOCALSERVER_ACTIONS_ACTIONS_H_
#define TOLVANE_SIM_LOCALSERVER_ACTIONS_ACTIONS_H_

#include <optional>
#include <string>

#include "common/json_fields.h"
#include "local_server.h"
#include "router.h"

// Each group of actions registers its handlers with the router; a handler
// reads its body record, consults the server's state and answers.

// Sign-in (opens the sealed password, hands out a token), sign-out and
// permission checks.
void addAccountActions(LocalServer& server, ActionRouter& router);
// The master-address lookup.
void addEndpointActions(LocalServer& server, ActionRouter& router);
// "/sim/fault": switches a fault on or off from another process.
void addSimControlActions(LocalServer& server, ActionRouter& router);
// Categories, cooking methods, dish pages, return reasons and stock.
void addCatalogueActions(LocalServer& server, ActionRouter& router);
// The table list with live states, and opening, switching and merging tables.
void addTableActions(LocalServer& server, ActionRouter& router);
// Adding items to carts and ordering them.
void addCartActions(LocalServer& server, ActionRouter& router);
// Notes, receipts, urging, finishing and returning dishes, the cart query.
void addOrderFollowUpActions(LocalServer& server, ActionRouter& router);

// Reads the call's body into `body`; the refusal to answer when it does not
// have the body's shape.
template <class Body>
std::optional<ActionResult> readBody(const ActionCall& call, Body& body) {
  std::string error;
  if (json_fields::fromJson(call.body, body, error)) return std::nullopt;
  return ActionResult::refused("SIM_BAD_REQUEST", error);
}

// Registers a handler that needs a signed-in caller.
using ServerHandler = ActionResult (*)(LocalServer&, const ActionCall&);
void addSignedIn(LocalServer& server, ActionRouter& router, const char* action,
                 ServerHandler handler);

// The refusals several actions share.
ActionResult unknownOrder();
ActionResult unknownTable();
ActionResult unknownItem();

// A table as the journal names it: "大厅1号 (T0001)".
std::string tableLabel(const Shop& shop, const std::string& tableId);

// Whether the caller's header carries a grant for `authCode` and the
// signed-in account holds that permission; the refusal otherwise.
std::optional<ActionResult> checkGrant(LocalServer& server, const ActionCall& call,
                                       const std::string& authCode);

#endif  // TOLVANE_SIM_LOCALSERVER_ACTIONS_ACTIONS_H_
