#ifndef TOLVANE_SIM_LOCALSERVER_ROUTER_H_
#define TOLVANE_SIM_LOCALSERVER_ROUTER_H_

#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "answer.h"
#include "faults.h"
#include "lsclient/envelope.h"
#include "sessions.h"

// One request as a handler sees it.
struct ActionCall {
  std::string action;
  LSTcpRequestHeader header;
  nlohmann::json body;  // the raw body; handlers read it into their record
  std::string account;  // the signed-in account, for actions that need one
};

// What a handler answers: the status members and, for data actions, "data".
struct ActionResult {
  LSTcpResponseStatus status;
  std::optional<nlohmann::json> data;

  static ActionResult ok(std::optional<nlohmann::json> data = std::nullopt);
  static ActionResult refused(std::string errorCode, std::string errorMsg);
};

// Sends each request to the handler of its action, after the token check and
// with the faults in force applied to the answer.
class ActionRouter {
 public:
  enum class Access { kPublic, kSignedIn };
  using Handler = std::function<ActionResult(const ActionCall&)>;

  ActionRouter(Sessions& sessions, FaultTable& faults) : sessions_(sessions), faults_(faults) {}

  void add(std::string action, Access access, Handler handler);

  // The answer to one request payload. Runs on the server's threads;
  // handlers must be thread-safe.
  Answer route(const std::string& payload) const;

  // The actions of every request routed so far, in arrival order.
  std::vector<std::string> received() const;
  // The bodies of the requests of `action` routed so far, in arrival order.
  std::vector<nlohmann::json> receivedBodies(const std::string& action) const;

  // Shown each request that reads as an envelope, as it arrives and before
  // any fault applies, so that a test can look at the bodies sent. Called
  // on the server's threads, one call at a time.
  using Watcher = std::function<void(const ActionCall&)>;
  void watch(Watcher watcher);

 private:
  struct Route {
    Access access;
    Handler handler;
  };
  ActionResult dispatch(ActionCall& call) const;

  Sessions& sessions_;
  FaultTable& faults_;
  std::map<std::string, Route> routes_;
  mutable std::mutex received_mutex_;
  mutable std::vector<std::string> received_;
  Watcher watcher_;  // under received_mutex_
  mutable std::vector<nlohmann::json> received_bodies_;  // beside received_
};

#endif  // TOLVANE_SIM_LOCALSERVER_ROUTER_H_
