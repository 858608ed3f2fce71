/*
 * Registers the master-address lookup as public, so it answers the shop's masterIp to callers
 * without a token.
 */
#include "actions/actions.h"
#include "common/json_fields.h"
#include "lsclient/actions.h"
#include "lsclient/messages/master_ip.h"

void addEndpointActions(LocalServer& server, ActionRouter& router) {
  router.add(ls_action::kFindMasterIp, ActionRouter::Access::kPublic, [&server](const ActionCall&) {
    LSTcpMasterIpResponseDTO data;
    data.ipAddress = server.withShop([](const Shop& shop) { return shop.masterIp; });
    return ActionResult::ok(json_fields::toJson(data));
  });
}
