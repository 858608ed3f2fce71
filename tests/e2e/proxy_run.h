#ifndef TOLVANE_TESTS_E2E_PROXY_RUN_H_
#define TOLVANE_TESTS_E2E_PROXY_RUN_H_

// The proxy and station-sim as real processes: the proxy is started in a run
// folder of the test's own with "enableWX" "true", starts station-sim as
// WX.exe, and the test types station-sim's commands into the standard input
// both share and reads the screens it prints.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/text.h"
#include "lsclient/actions.h"
#include "platform/child_process.h"
#include "platform/message_window.h"
#include "platform/program.h"
#include "stand_in_client.h"
#include "testing/file_contents.h"
#include "testing/free_port.h"
#include "testing/start_child.h"

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::ChildProcess;

inline const std::string kProxy = "tolvane" + std::string(platform::kExecutableSuffix);

inline fs::path builtProgram(const std::string& name) {
  return platform::programFolder() / (name + std::string(platform::kExecutableSuffix));
}

// The station software started, and this machine a master handheld device.
inline constexpr const char* kStationAndDevice =
    R"("enableWX": "true", "wxModel": "WX.exe", "deviceId": "dev-0001", "isMaster": "true")";

class ProxyRun : public ::testing::Test {
 protected:
  void SetUp() override {
    setAnsiCodePage(936);
    run_ = fs::path(::testing::TempDir()) /
           ("e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(run_);
    fs::create_directories(run_ / "TXT");
    fs::copy_file(builtProgram("tolvane"), run_ / kProxy);
    // The station software's names are copies of the stand-in: links need
    // rights of their own on Windows.
    for (const char* name : {"WX.exe", "wxsyx.exe"}) {
      fs::copy_file(builtProgram("station-sim"), run_ / name);
    }
    writeRegistry(R"("enableWX": "true", "wxModel": "WX.exe")");
  }

  // The run folder's registry: the installation's key with `installation`,
  // and the proxy's own key with `proxy`, each a list of JSON members.
  void writeRegistry(const std::string& installation, const std::string& proxy = "") {
    std::ofstream(run_ / "registry.json")
        << R"({"Software\\WOW6432Node\\orvek\\tymo": {)" << installation
        << R"(}, "Software\\WOW6432Node\\orvek\\tymo\\tolvane": {)" << proxy << "}}";
  }

  // Ends what is left. A station-sim outlives a proxy that is killed, and
  // would keep the test's output, and on Windows the run folder, in use.
  void TearDown() override {
    for (platform::WindowHandle station : stations_) {
      platform::postMessage(station, WM_CLOSE, 0, 0);
    }
    if (proxy_) {
      proxy_->kill();
      while (proxy_->readLine(10s)) {
      }
    }
    proxy_.reset();
    local_server_.reset();
  }

  ChildProcess::Options inRunFolder(const fs::path& program) {
    ChildProcess::Options options;
    options.program = program;
    options.folder = run_;
    // Bookings are shown in local time: China's, whatever this machine's.
    options.environment = {{"TOLVANE_REGISTRY", pathToUtf8(run_ / "registry.json")},
                           {"TZ", "CST-8"}};
    options.errorFile = run_ / "stderr.txt";
    return options;
  }

  void startProxy() {
    proxy_ = startChild(inRunFolder(run_ / kProxy));
    ASSERT_TRUE(proxy_);
  }

  // station-sim on its own, with the test's window as the proxy.
  void startStation(platform::WindowHandle proxy) {
    ChildProcess::Options options = inRunFolder(run_ / "WX.exe");
    options.arguments = {std::to_string(proxy)};
    proxy_ = startChild(options);
    ASSERT_TRUE(proxy_);
  }

  // localserver-sim with the sample shop on a free port; its port.
  int startLocalServer() {
    ChildProcess::Options options;
    options.program = builtProgram("localserver-sim");
    options.arguments = {"--port", "0"};
    local_server_ = startChild(options);
    if (!local_server_) return 0;
    const std::string first = local_server_->readLine(30s).value_or("");
    const std::size_t colon = first.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(first.c_str() + colon + 1);
  }

  // localserver-sim, and a free port for the control service, both named in
  // the run folder's registry beside `installation`, which this process
  // reads too. The local server's port; 0 when either could not be had.
  int startShop(const std::string& installation, int& http) {
    const int localServer = startLocalServer();
    http = freeLoopbackPort();
    if (localServer == 0 || http == 0) return 0;
    writeRegistry(installation, R"("localServerPort": ")" + std::to_string(localServer) +
                                    R"(", "httpPort": ")" + std::to_string(http) + '"');
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", pathToUtf8(run_ / "registry.json"));
    return localServer;
  }

  // Waits until the proxy's control service answers. A route it does not
  // have leaves the station software alone.
  static void awaitControlService(httplib::Client& client) {
    client.set_read_timeout(120, 0);
    for (int i = 0; i < 300 && !client.Get("/ready"); ++i) {
      std::this_thread::sleep_for(100ms);
    }
  }

  // The shop as startShop has it with the station software and this
  // machine's device, the proxy started, and the catalogue exported through
  // the control service (which starts the station software anew). The local
  // server's port; 0 when a step failed.
  int startWithCatalogue(int& http) {
    const int localServer = startShop(kStationAndDevice, http);
    if (localServer == 0) return 0;
    startProxy();
    if (!proxy_ || stationWindow() == 0) return 0;
    httplib::Client client("127.0.0.1", http);
    awaitControlService(client);
    if (!client.Post("/updateBaseData", R"({"adminToken":"fyke"})", "application/json")) return 0;
    return stationWindow() == 0 ? 0 : localServer;
  }

  // Asks the proxy to end, as Windows asks a program: it closes the station
  // software and ends with status 0.
  void endProxy() {
    ASSERT_TRUE(proxy_->requestEnd());
    EXPECT_EQ(nextLine(), "closed");
    EXPECT_EQ(proxy_->wait(30s), 0);
  }

  void type(const std::string& line) { ASSERT_TRUE(proxy_->write(line + "\n")); }

  // The next line station-sim prints; empty at the end of the output or after
  // `limit`.
  std::string nextLine(std::chrono::milliseconds limit = 30s) {
    return proxy_->readLine(limit).value_or("");
  }
  bool outputEnded() const { return proxy_->outputEnded(); }

  // Types a handheld command and gives what station-sim printed for it, up
  // to the bottom of the answer's screen.
  std::vector<std::string> screenOf(const std::string& command) {
    type(command);
    return screen();
  }

  // The lines up to the bottom of the next screen.
  std::vector<std::string> screen() {
    auto lines = linesUntil("+----");
    auto rest = linesUntil("+----");
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
  }

  // Lines up to and including the first one that starts with `prefix`.
  std::vector<std::string> linesUntil(const std::string& prefix) {
    std::vector<std::string> lines;
    for (;;) {
      std::optional<std::string> line = proxy_->readLine(30s);
      if (!line) break;
      lines.push_back(*line);
      if (line->rfind(prefix, 0) == 0) break;
    }
    return lines;
  }

  // The window the next station-sim to start announces, 0 if none does.
  // Other lines before it are passed over: on Windows the commands that end
  // the station software report to the proxy's output, which station-sim
  // shares.
  platform::WindowHandle stationWindow() {
    const std::string hello = "station-sim: window ";
    std::vector<std::string> passed;
    while (std::optional<std::string> line = proxy_->readLine(30s)) {
      if (line->rfind(hello, 0) == 0) {
        stations_.push_back(std::stoll(line->substr(hello.size())));
        return stations_.back();
      }
      passed.push_back(*line);
    }
    ADD_FAILURE() << "no station-sim announced itself; " << passed.size() << " other lines";
    return 0;
  }

  // localserver-sim, and the proxy with the station software, that local
  // server and its control service on a free port `http`.
  void startProxyOnTheSampleShop(int& http) {
    const int local_server = startLocalServer();
    ASSERT_GT(local_server, 0);
    http = freeLoopbackPort();
    ASSERT_GT(http, 0);
    writeRegistry(kStationAndDevice, R"("localServerPort": ")" + std::to_string(local_server) +
                                         R"(", "httpPort": ")" + std::to_string(http) + '"');
    startProxy();
  }

  // Has the proxy's control service on `http` export the sample shop's base
  // data for base stations of `model`; the station software is restarted.
  void exportBaseData(int http, const std::string& model) {
    httplib::Client client("127.0.0.1", http);
    client.set_read_timeout(120, 0);
    // The service may not listen yet; a route it does not have leaves the
    // station software alone.
    for (int i = 0; i < 300 && !client.Get("/ready"); ++i) {
      std::this_thread::sleep_for(100ms);
    }
    auto answer = client.Post("/updateBaseData",
                              R"({"shopName":"好味道","baseStationModel":")" + model + R"(",
        "baseStationList":[{"id":"1","portName":"COM3"}],
        "orderingMachineList":[{"deviceId":"d1","baseStationId":"1","sn":"001"}],
        "adminToken":"fyke"})",
                              "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(nlohmann::json::parse(answer->body, nullptr, false)["errorMsg"], "") << answer->body;
  }

  // The next change localserver-sim reports on its floor.
  std::string floorChange() { return local_server_->readLine(30s).value_or(""); }

  std::string logText() const {
    std::string text;
    for (const auto& entry : fs::directory_iterator(run_ / "log")) {
      text += ansiToUtf8(fileContents(entry.path()));
    }
    return text;
  }

  std::string readTxt(const std::string& name) const { return fileContents(run_ / "TXT" / name); }

  fs::path run_;
  // The proxy, or station-sim when it runs on its own: the standard streams
  // the test types into and reads.
  std::unique_ptr<ChildProcess> proxy_;
  std::unique_ptr<ChildProcess> local_server_;
  std::vector<platform::WindowHandle> stations_;  // every one that announced itself
};

inline bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
  for (const auto& line : lines) {
    if (line == wanted) return true;
  }
  return false;
}

// A simulated request through the control service; the lines it answers.
inline nlohmann::json mockRequest(httplib::Client& client, const std::string& type,
                                  const std::string& data) {
  auto answer = client.Post("/mock", nlohmann::json{{"type", type}, {"data", data}}.dump(),
                            "application/json");
  if (!answer) return nullptr;
  return nlohmann::json::parse(answer->body, nullptr, false)["data"];
}

}  // namespace e2e

#endif  // TOLVANE_TESTS_E2E_PROXY_RUN_H_
