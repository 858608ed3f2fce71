#ifndef TOLVANE_TESTS_OPERATIONS_SUPPORT_SCRIPTED_SERVER_H_
#define TOLVANE_TESTS_OPERATIONS_SUPPORT_SCRIPTED_SERVER_H_

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frame_server.h"

// A local server that answers each action with a fixed text, for answers the
// stand-in never gives (a sign-in without a token, tables in every state).
// Actions without a script are refused.
class ScriptedServer {
 public:
  ScriptedServer() : server_([this](const std::string& payload) { return answer(payload); }) {
    std::string error;
    EXPECT_TRUE(server_.start("127.0.0.1", 0, error)) << error;
  }

  int port() const { return server_.port(); }

  void script(const std::string& action, const nlohmann::json& answer) {
    std::lock_guard lock(mutex_);
    answers_[action] = answer.dump();
  }

  // The envelopes received so far, in arrival order.
  std::vector<nlohmann::json> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  std::vector<std::string> receivedActions() const {
    std::vector<std::string> actions;
    for (const nlohmann::json& envelope : received())
      actions.push_back(envelope.value("action", ""));
    return actions;
  }

 private:
  Answer answer(const std::string& payload) {
    nlohmann::json envelope = nlohmann::json::parse(payload, nullptr, false);
    std::lock_guard lock(mutex_);
    received_.push_back(envelope);
    Answer answer;
    auto found = answers_.find(envelope.is_object() ? envelope.value("action", "") : "");
    answer.payload = found != answers_.end()
                         ? found->second
                         : R"({"success":false,"errorCode":"UNSCRIPTED","errorMsg":"no script"})";
    return answer;
  }

  mutable std::mutex mutex_;
  std::map<std::string, std::string> answers_;
  std::vector<nlohmann::json> received_;
  FrameServer server_;  // last: stops before what it answers with goes away
};

#endif  // TOLVANE_TESTS_OPERATIONS_SUPPORT_SCRIPTED_SERVER_H_
