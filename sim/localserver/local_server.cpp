#include "local_server.h"

#include "actions/actions.h"

LocalServer::LocalServer(Shop shop, SealingTexts sealing)
    : shop_(std::move(shop)),
      floor_(shop_),
      sealing_(std::move(sealing)),
      router_(sessions_, faults_),
      server_([this](const std::string& payload) { return router_.route(payload); }) {
  // Registration order matters only on a clash: add assigns into a map, so a later group's handler
  // for the same action replaces an earlier one.
  addAccountActions(*this, router_);
  addEndpointActions(*this, router_);
  addCatalogueActions(*this, router_);
  addTableActions(*this, router_);
  addCartActions(*this, router_);
  addOrderFollowUpActions(*this, router_);
  addSimControlActions(*this, router_);
}
