/*
 * Turns one request payload into an Answer. The envelope is parsed, recorded and shown to the
 * watcher. Then the fault for its action, if any, decides whether the handler runs and how its
 * answer is framed. Signed-in routes first resolve the header's token to an account through
 * Sessions. The received lists are guarded by received_mutex_, but routes_ is read without a lock,
 * so routes are added before requests arrive.
 */
#include "router.h"

#include "common/json_fields.h"

namespace {

// The part of the envelope the router needs; the body stays raw.
struct IncomingEnvelope {
  std::string action;
  LSTcpRequestHeader header;
  nlohmann::json body;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("action", action);
    f("header", header);
    f("body", body);
  }
};

// Writes the status members, then data when present, then sets each named member to null, so a
// nulled member overrides even status or data.
std::string answerText(const ActionResult& result, const std::vector<std::string>& nulled) {
  nlohmann::json answer = json_fields::toJson(result.status);
  if (result.data) answer["data"] = *result.data;
  for (const std::string& member : nulled) answer[member] = nullptr;
  // Invalid UTF-8 in any string is replaced instead of throwing, so a handler's text cannot make
  // dump fail.
  return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

ActionResult ActionResult::ok(std::optional<nlohmann::json> data) {
  ActionResult result;
  result.status.success = true;
  result.data = std::move(data);
  return result;
}

ActionResult ActionResult::refused(std::string errorCode, std::string errorMsg) {
  ActionResult result;
  result.status.errorCode = std::move(errorCode);
  result.status.errorMsg = std::move(errorMsg);
  return result;
}

void ActionRouter::add(std::string action, Access access, Handler handler) {
  routes_[std::move(action)] = Route{access, std::move(handler)};
}

ActionResult ActionRouter::dispatch(ActionCall& call) const {
  auto route = routes_.find(call.action);
  if (route == routes_.end()) {
    return ActionResult::refused("SIM_UNKNOWN_ACTION", "未知的请求：" + call.action);
  }
  // Only signed-in routes look at the token; public handlers see an empty account.
  if (route->second.access == Access::kSignedIn) {
    std::optional<std::string> account = sessions_.accountOf(call.header.token);
    if (!account) return ActionResult::refused("ERR_TOKEN_INVALID", "登录已失效，请重新登录");
    call.account = *account;
  }
  return route->second.handler(call);
}

Answer ActionRouter::route(const std::string& payload) const {
  IncomingEnvelope envelope;
  std::string error;
  Answer answer;
  // A payload that does not read as an envelope is refused without being recorded or shown to the
  // watcher, and no fault is taken for it.
  if (!json_fields::fromJsonText(payload, envelope, error)) {
    answer.payload = answerText(ActionResult::refused("SIM_BAD_REQUEST", error), {});
    return answer;
  }

  ActionCall call{envelope.action, std::move(envelope.header), std::move(envelope.body), {}};
  {
    std::lock_guard lock(received_mutex_);
    received_.push_back(call.action);
    received_bodies_.push_back(call.body);
    // The watcher runs under the same lock, so its calls never overlap and follow the recorded
    // order; a slow watcher holds up every other request here.
    if (watcher_) watcher_(call);
  }
  std::optional<Fault> fault = faults_.take(call.action);
  std::string mode = fault ? fault->mode : std::string();
  // The modes from here through deepJson answer before dispatch, so the handler never runs and the
  // action has no effect.
  if (mode == "close") {
    answer.kind = Answer::Kind::kClose;
    return answer;
  }
  if (mode == "silent") {
    answer.kind = Answer::Kind::kSilent;
    return answer;
  }
  if (mode == "oversize" || mode == "shortLength") {
    answer.kind = Answer::Kind::kRawHeader;
    answer.lengthField = mode == "oversize" ? 0xFFFFFFFFu : 2u;
    return answer;
  }
  if (mode == "invalidJson") {
    answer.payload = "{\"success\":tru";
    return answer;
  }
  if (mode == "deepJson") {
    answer.payload = "{\"success\":true,\"data\":{\"x\":" + std::string(100000, '[') +
                     std::string(100000, ']') + "}}";
    return answer;
  }

  // refuse answers with the fault's own code and message and skips the handler. Any non-empty mode
  // implies a fault was taken, so fault is dereferenced only when it exists.
  ActionResult result =
      mode == "refuse" ? ActionResult::refused(fault->errorCode, fault->errorMsg) : dispatch(call);
  // Stamped on every result, dispatched or refused, over anything the handler set.
  result.status.appVersion = "sim";
  result.status.traceId = call.header.traceId;
  // The action took effect; only its answer is lost.
  if (mode == "actClose" || mode == "actSilent") {
    answer.kind = mode == "actClose" ? Answer::Kind::kClose : Answer::Kind::kSilent;
    return answer;
  }
  answer.payload =
      answerText(result, mode == "nullMembers" ? fault->nullMembers : std::vector<std::string>{});
  if (mode == "splitWrites") {
    answer.kind = Answer::Kind::kSplitFrame;
    answer.pause = std::chrono::milliseconds(fault->pauseMs);
  }
  if (mode == "late") answer.delay = std::chrono::milliseconds(fault->delayMs);
  return answer;
}

std::vector<std::string> ActionRouter::received() const {
  std::lock_guard lock(received_mutex_);
  return received_;
}

void ActionRouter::watch(Watcher watcher) {
  std::lock_guard lock(received_mutex_);
  watcher_ = std::move(watcher);
}

std::vector<nlohmann::json> ActionRouter::receivedBodies(const std::string& action) const {
  std::lock_guard lock(received_mutex_);
  std::vector<nlohmann::json> bodies;
  // received_ and received_bodies_ are pushed together, so index i of one matches index i of the
  // other.
  for (std::size_t i = 0; i < received_.size(); ++i) {
    if (received_[i] == action) bodies.push_back(received_bodies_[i]);
  }
  return bodies;
}
