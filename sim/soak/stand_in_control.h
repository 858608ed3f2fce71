#ifndef TOLVANE_SIM_SOAK_STAND_IN_CONTROL_H_
#define TOLVANE_SIM_SOAK_STAND_IN_CONTROL_H_

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "ledger.h"
#include "lsclient/local_server_tcp_agent.h"

namespace soak {

// localserver-sim's own actions, asked over its protocol on a loopback port:
// faults switched on ("/sim/fault"), tables settled as the cashier does
// ("/sim/settle") and its ledger read ("/sim/ledger").
// Thread-safe.
class StandInControl {
 public:
  explicit StandInControl(int port);

  // Switches `fault` on for `action`; false when the stand-in did not take it.
  bool fault(const std::string& action, const nlohmann::json& fault);
  // Settles the table with this handheld code; how many orders it closed,
  // nothing when the stand-in did not settle it.
  std::optional<int> settle(const std::string& tableCode);
  // False with a message when the ledger cannot be had.
  bool ledger(LedgerReport& report, std::string& error);

 private:
  bool ask(const std::string& action, const nlohmann::json& body, nlohmann::json& answer,
           std::string& error);

  LocalServerTcpAgent agent_;
};

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_STAND_IN_CONTROL_H_
