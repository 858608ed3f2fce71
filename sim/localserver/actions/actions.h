#ifndef TOLVANE_SIM_LOCALSERVER_ACTIONS_ACTIONS_H_
#define TOLVANE_SIM_LOCALSERVER_ACTIONS_ACTIONS_H_

#include "local_server.h"
#include "router.h"

// Each group of actions registers its handlers with the router; a handler
// reads its body record, consults the server's state and answers.

// Sign-in (opens the sealed password, hands out a token) and sign-out.
void addAccountActions(LocalServer& server, ActionRouter& router);
// The master-address lookup.
void addEndpointActions(LocalServer& server, ActionRouter& router);
// "/sim/fault": switches a fault on or off from another process.
void addSimControlActions(LocalServer& server, ActionRouter& router);

#endif  // TOLVANE_SIM_LOCALSERVER_ACTIONS_ACTIONS_H_
