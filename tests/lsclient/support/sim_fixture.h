#ifndef TOLVANE_TESTS_LSCLIENT_SUPPORT_SIM_FIXTURE_H_
#define TOLVANE_TESTS_LSCLIENT_SUPPORT_SIM_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/text.h"
#include "lsclient/local_server_tcp_agent.h"
#include "support/log_capture.h"
#include "support/sample_server.h"
#include "support/temp_registry.h"

// The sample shop's local server in this process on a free loopback port, a
// registry of the test's own, and a started client for that port.
class SimTest : public testing::Test {
 protected:
  void SetUp() override {
    server_ = startSampleServer();
    agent_ = makeAgent(server_->port());
  }

  std::unique_ptr<LocalServerTcpAgent> makeAgent(
      int port, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    LocalServerTcpAgent::Options options;
    options.port = port;
    options.replyTimeout = timeout;
    auto agent = std::make_unique<LocalServerTcpAgent>(options);
    EXPECT_TRUE(agent->start());
    return agent;
  }

  // This machine as the master, with a device identity.
  void actAsMaster() {
    registry_.set("deviceId", "dev-0001");
    registry_.set("isMaster", "true");
  }

  std::vector<std::wstring> errorLines() const { return log_.errors(); }

  // The request texts of the success lines in the log (secrets masked), in
  // order: what actually went out.
  std::vector<nlohmann::json> loggedRequests() const {
    std::vector<nlohmann::json> requests;
    for (const LogCapture::Line& line : log_.lines()) {
      std::string text = wideToUtf8(line.text);
      std::size_t begin = text.find("request=[");
      std::size_t end = text.find("]\n  response=[");
      if (line.level == kLogSuccess && begin != std::string::npos && end != std::string::npos) {
        requests.push_back(nlohmann::json::parse(text.substr(begin + 9, end - begin - 9)));
      }
    }
    return requests;
  }
  nlohmann::json loggedRequest() const {
    std::vector<nlohmann::json> requests = loggedRequests();
    if (requests.empty()) {
      ADD_FAILURE() << "no success line";
      return {};
    }
    return requests.front();
  }

  LogCapture log_;
  TempRegistry registry_;
  std::unique_ptr<LocalServer> server_;
  std::unique_ptr<LocalServerTcpAgent> agent_;
};

#endif  // TOLVANE_TESTS_LSCLIENT_SUPPORT_SIM_FIXTURE_H_
