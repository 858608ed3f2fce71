#ifndef TOLVANE_TESTS_CONTROL_CONTROL_SERVICE_H_
#define TOLVANE_TESTS_CONTROL_CONTROL_SERVICE_H_

// The proxy in a process and run folder of its own, talking to the sample
// shop's local server in the test's process, with its control service on a
// free loopback port.

#include <gtest/gtest.h>

#include <asio.hpp>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "common/text.h"
#include "control/web_server.h"
#include "platform/child_process.h"
#include "platform/program.h"
#include "support/sample_server.h"
#include "testing/file_contents.h"
#include "testing/free_port.h"
#include "testing/start_child.h"

namespace control_test {

using Json = nlohmann::json;

inline const std::string kProxyProgram = "tolvane" + std::string(platform::kExecutableSuffix);

class ControlService : public ::testing::Test {
 protected:
  void SetUp() override { startProxy(true); }

  void startProxy(bool mock_enabled, bool console_enabled = true) {
    server_ = startSampleServer();
    ASSERT_FALSE(HasFailure());

    folder_ =
        std::filesystem::path(::testing::TempDir()) /
        (std::string("control-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "TXT");
    std::filesystem::copy_file(platform::programFolder() / kProxyProgram, folder_ / kProxyProgram);
    port_ = freeLoopbackPort();
    Json registry = {
        {"Software\\WOW6432Node\\orvek\\tymo", {{"deviceId", "dev-0001"}, {"isMaster", "true"}}},
        {"Software\\WOW6432Node\\orvek\\tymo\\tolvane",
         {{"httpPort", std::to_string(port_)},
          {"localServerPort", std::to_string(server_->port())},
          {"mockEnabled", mock_enabled ? "true" : "false"},
          {"consoleEnabled", console_enabled ? "true" : "false"}}}};
    std::ofstream(folder_ / "registry.json") << registry.dump();

    // The run folder's registry file stands in for the system's registry on
    // Windows too.
    platform::ChildProcess::Options proxy;
    proxy.program = folder_ / kProxyProgram;
    proxy.folder = folder_;
    proxy.environment = {{"TOLVANE_REGISTRY", pathToUtf8(folder_ / "registry.json")}};
    proxy.errorFile = folder_ / "stderr.txt";
    proxy_ = startChild(proxy);
    ASSERT_TRUE(proxy_);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(30, 0);
    // Under Wine on a busy machine the proxy takes seconds to listen.
    for (int i = 0; i < 3000 && !client_->Post("/openDownloadTool", "", "application/json"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  void TearDown() override {
    if (IsSkipped()) return;
    proxy_.reset();
    server_.reset();
    std::error_code ignored;  // a folder left behind is emptied by the next run
    std::filesystem::remove_all(folder_, ignored);
  }

  Json post(const std::string& path, const std::string& body) {
    auto result = client_->Post(path, body, "application/json");
    EXPECT_TRUE(result);
    if (!result) return {};
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    return Json::parse(result->body, nullptr, false);
  }

  Json mock(const std::string& type, const Json& data) {
    return post("/mock", Json{{"type", type}, {"data", data.dump()}}.dump());
  }

  std::unique_ptr<LocalServer> server_;
  std::unique_ptr<platform::ChildProcess> proxy_;
  std::filesystem::path folder_;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;
};

}  // namespace control_test

#endif  // TOLVANE_TESTS_CONTROL_CONTROL_SERVICE_H_
