/*
 * Drives localserver-sim's own actions over a LocalServerTcpAgent on a loopback port. Every action
 * goes through ask, which wraps the body in an envelope with the action name and an empty token,
 * exchanges it as text and parses the reply; only a JSON object whose "success" is true counts as
 * done. fault, settle and ledger build their bodies on it and shape its answer.
 */
#include "stand_in_control.h"

#include "common/json_fields.h"

namespace soak {
namespace {

LocalServerTcpAgent::Options optionsFor(int port) {
  LocalServerTcpAgent::Options options;
  options.port = port;
  return options;
}

}  // namespace

StandInControl::StandInControl(int port) : agent_(optionsFor(port)) {
  // The agent is started here, before any exchange.
  agent_.start();
}

bool StandInControl::ask(const std::string& action, const nlohmann::json& body,
                         nlohmann::json& answer, std::string& error) {
  const nlohmann::json envelope = {{"action", action}, {"header", {{"token", ""}}}, {"body", body}};
  std::string text;
  if (!agent_.exchange("127.0.0.1", envelope.dump(), text)) {
    error = action + ": no answer from localserver-sim";
    return false;
  }
  answer = nlohmann::json::parse(text, nullptr, false);
  if (!answer.is_object() || !answer.value("success", false)) {
    // On failure the error carries at most the first 200 characters of the reply.
    error = action + ": " + text.substr(0, 200);
    return false;
  }
  return true;
}

bool StandInControl::fault(const std::string& action, const nlohmann::json& fault) {
  nlohmann::json answer;
  std::string error;
  // The error text is dropped; the caller gets only whether the fault was taken.
  return ask("/sim/fault", {{"action", action}, {"fault", fault}}, answer, error);
}

std::optional<int> StandInControl::settle(const std::string& tableCode) {
  nlohmann::json answer;
  std::string error;
  if (!ask("/sim/settle", {{"customCode", tableCode}}, answer, error)) return std::nullopt;
  // "orders" under "data", 0 when that member is missing.
  return answer["data"].value("orders", 0);
}

bool StandInControl::ledger(LedgerReport& report, std::string& error) {
  nlohmann::json answer;
  return ask("/sim/ledger", nlohmann::json::object(), answer, error) &&
         json_fields::fromJson(answer["data"], report, error);
}

}  // namespace soak
