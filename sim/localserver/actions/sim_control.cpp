/*
 * Registers the simulator's public control routes: one sets or clears a fault for a named action,
 * one settles the table whose handheld code matches, and one reports the ledger with busy time and
 * fault counts. Only settle works on the floor, through withFloor; the other two use the server's
 * fault table, ledger and busy meter directly.
 */
#include "actions/actions.h"
#include "common/json_fields.h"

namespace {

// Body of "/sim/fault": the action to misbehave on and how.
struct FaultRequest {
  std::string action;
  Fault fault;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("action", action);
    f("fault", fault);
  }
};

// Body of "/sim/settle": the table the cashier settles, by its handheld code.
struct SettleRequest {
  std::string customCode;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("customCode", customCode);
  }
};

ActionResult settle(LocalServer& server, const ActionCall& call) {
  SettleRequest request;
  if (auto refusal = readBody(call, request)) return *refusal;
  return server.withFloor([&](const Shop& shop, Floor& floor) {
    for (const ShopTable& table : shop.tables) {
      // An empty code matches no table, even one whose own code is empty, so it falls through to
      // unknownTable; the first table carrying the code wins.
      if (table.customCode != request.customCode || request.customCode.empty()) continue;
      const int orders = floor.settle(table.tableId);
      // The answer carries the count even when it is zero; only a settle that closed orders is
      // journaled.
      if (orders > 0) {
        server.journal("table " + tableLabel(shop, table.tableId) +
                       " settled: " + std::to_string(orders) + " order(s) closed");
      }
      return ActionResult::ok(nlohmann::json{{"orders", orders}});
    }
    return unknownTable();
  });
}

}  // namespace

void addSimControlActions(LocalServer& server, ActionRouter& router) {
  router.add("/sim/fault", ActionRouter::Access::kPublic, [&server](const ActionCall& call) {
    FaultRequest request;
    std::string error;
    if (!json_fields::fromJson(call.body, request, error)) {
      return ActionResult::refused("SIM_BAD_REQUEST", error);
    }
    if (!isKnownFaultMode(request.fault.mode)) {
      return ActionResult::refused("SIM_BAD_REQUEST", "unknown fault mode: " + request.fault.mode);
    }
    // Replaces any earlier fault for the same action; a "none" or empty mode passes the check
    // above and clears it.
    server.faults().set(request.action, request.fault);
    return ActionResult::ok();
  });
  router.add("/sim/settle", ActionRouter::Access::kPublic,
             [&server](const ActionCall& call) { return settle(server, call); });
  router.add("/sim/ledger", ActionRouter::Access::kPublic, [&server](const ActionCall&) {
    // The busy time goes out as fractional milliseconds: 1.5 s of answering reads 1500.0.
    LedgerReport answer{server.ledger().placements(),
                        std::chrono::duration<double, std::milli>(server.busy().busy()).count(),
                        server.faults().taken()};
    return ActionResult::ok(json_fields::toJson(answer));
  });
}
