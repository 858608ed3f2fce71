// The proxy and station-sim as real processes: the proxy is started in a run
// folder with "enableWX" "true", starts station-sim as WX.exe, and the test
// types station-sim's commands into the standard input both share.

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

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::ChildProcess;

const std::string kProxy = "tolvane" + std::string(platform::kExecutableSuffix);

fs::path builtProgram(const std::string& name) {
  return platform::programFolder() / (name + std::string(platform::kExecutableSuffix));
}

// The station software started, and this machine a master handheld device.
constexpr const char* kStationAndDevice =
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

bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
  for (const auto& line : lines) {
    if (line == wanted) return true;
  }
  return false;
}

TEST_F(ProxyRun, StationSimTalksToTheProxyAndEndsWithIt) {
  startProxy();
  // The proxy starts station-sim, which announces its window.
  EXPECT_GT(stationWindow(), 0);

  // KJ: acknowledged, R3.TXT never written.
  type("kj 3");
  EXPECT_EQ(nextLine(), "ack 3");
  EXPECT_FALSE(fs::exists(run_ / "TXT" / "R3.TXT"));
  EXPECT_EQ(readTxt("T3.TXT"), "KJ   001\r\n");

  // DX and an unknown code: refused, acknowledged, shown on the screen.
  auto screen = screenOf(R"(send 3 "DX   001" "a short message")");
  EXPECT_TRUE(contains(screen, "ack 3"));
  EXPECT_TRUE(contains(screen, "R3.TXT DX   001"));
  EXPECT_TRUE(contains(screen, "|不支持，请POS端操作 |"));
  EXPECT_EQ(readTxt("R3.TXT"), "DX   001\r\n" + utf8ToAnsi("不支持，请POS端操作") + "\r\n");

  screen = screenOf(R"(send 5 "ABCD 042")");
  EXPECT_TRUE(contains(screen, "ack 5"));
  EXPECT_TRUE(contains(screen, "R5.TXT ABCD 042"));
  EXPECT_TRUE(contains(screen, "|不支持，请POS端操作 |"));

  // 11 is echoed; 9 and 10 are ignored.
  type("echo");
  EXPECT_EQ(nextLine(), "echo answered");
  type("notify 9");
  EXPECT_EQ(nextLine(), "notified 9");
  type("notify 10");
  EXPECT_EQ(nextLine(), "notified 10");
  type("kj 4 9");  // and the proxy still answers afterwards
  EXPECT_EQ(nextLine(), "ack 4");

  // Asking the proxy to end closes the station software.
  ASSERT_TRUE(proxy_->requestEnd());
  EXPECT_EQ(nextLine(), "closed");
  EXPECT_EQ(proxy_->readLine(30s), std::nullopt);
  EXPECT_TRUE(outputEnded()) << "station-sim still holds the output open";
  EXPECT_EQ(proxy_->wait(30s), 0);

  const std::string log = logText();
  EXPECT_NE(log.find("rennix start, version=1.12.0.7120"), std::string::npos);
  EXPECT_NE(log.find("[成功] 启动WX.exe程序成功"), std::string::npos);
  EXPECT_NE(log.find("[成功] 已收到WM代理的窗口句柄"), std::string::npos);
  EXPECT_NE(log.find("类型[开机(KJ)]"), std::string::npos);
  EXPECT_NE(log.find("类型[短信息(DX)]"), std::string::npos);
  EXPECT_NE(log.find("类型[未知(ABCD)]，无法处理"), std::string::npos);
  EXPECT_NE(log.find("回执基站[5]的请求成功"), std::string::npos);
  EXPECT_EQ(log.find("收到基站[9]"), std::string::npos);
  EXPECT_EQ(log.find("收到基站[10]"), std::string::npos);
  EXPECT_NE(log.find("SESSION FINISH"), std::string::npos);
}

TEST_F(ProxyRun, WithoutEnableWXNothingIsStartedAndAnEndRequestEndsTheProxy) {
  writeRegistry(R"("enableWX": "TRUE")");
  startProxy();
  EXPECT_EQ(nextLine(1500ms), "");
  EXPECT_FALSE(outputEnded());
  ASSERT_TRUE(proxy_->requestEnd());
  EXPECT_EQ(proxy_->wait(30s), 0);
  const std::string log = logText();
  EXPECT_EQ(log.find("启动WX.exe程序"), std::string::npos);
  EXPECT_NE(log.find("SESSION FINISH"), std::string::npos);
}

// The code page setting holds from the session's first line: with UTF-8 the
// whole file reads as UTF-8, tags of the first lines included.
TEST_F(ProxyRun, TheLogIsInTheConfiguredCodePageFromItsFirstLine) {
  writeRegistry(R"("enableWX": "true", "wxModel": "WX.exe")", R"("ansiCodePage": "65001")");
  startProxy();
  EXPECT_GT(stationWindow(), 0);
  ASSERT_TRUE(proxy_->requestEnd());
  EXPECT_EQ(nextLine(), "closed");
  EXPECT_EQ(proxy_->wait(30s), 0);

  std::string log;
  for (const auto& entry : fs::directory_iterator(run_ / "log")) {
    log += fileContents(entry.path());
  }
  const std::size_t start =
      log.find(" [系统] >>>>>>>>>>>> SESSION START: DBG_LEVEL:31 >>>>>>>>>>>>");
  ASSERT_NE(start, std::string::npos) << log;
  EXPECT_EQ(log.rfind("\r\n", start), 0u) << "the session's empty line comes first";
  EXPECT_NE(log.find(" [成功] **************** rennix start, version=1.12.0.7120", start),
            std::string::npos);
  EXPECT_NE(log.find(" [成功] 启动WX.exe程序成功"), std::string::npos);
  EXPECT_NE(log.find(" [系统] <<<<<<<<<<<< SESSION FINISH"), std::string::npos);
  EXPECT_EQ(log.find(utf8ToAnsi("[系统]")), std::string::npos) << "a line in code page 936";
  EXPECT_EQ(log.find(utf8ToAnsi("[成功]")), std::string::npos) << "a line in code page 936";
}

TEST_F(ProxyRun, StationSimAnnouncesOpensItsDownloadWindowAndEndsOnClose) {
  auto proxy = platform::MessageWindow::create();
  ASSERT_TRUE(proxy);
  startStation(proxy->handle());
  const platform::WindowHandle station = stationWindow();
  ASSERT_GT(station, 0);

  // Its first message is its window handle.
  platform::WindowMessage first;
  auto deadline = std::chrono::steady_clock::now() + 10s;
  bool got = false;
  while (!got && std::chrono::steady_clock::now() < deadline) {
    proxy->pump([&](const platform::WindowMessage& m) -> std::int64_t {
      if (!got) first = m, got = true;
      return 0;
    });
    if (!got) std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(first.message, WM_AGENT_NOTIFY);
  EXPECT_EQ(first.lParam, station);

  // 12, sent: the download window checks the ten tables before answering.
  std::ofstream(run_ / "TXT" / utf8ToPath("点菜机.TXT"), std::ios::binary) << "001 1\r\n002 2\r\n";
  ASSERT_TRUE(platform::sendMessage(station, WM_AGENT_NOTIFY, 0, 12));
  std::vector<std::string> lines;
  for (int i = 0; i < 11; ++i) lines.push_back(nextLine());
  EXPECT_EQ(lines[0], "download-window open");
  EXPECT_TRUE(contains(lines, "download-window: 点菜机.TXT 2 rows ok"));
  EXPECT_TRUE(contains(lines, "download-window: 菜品表.TXT missing"));

  ASSERT_TRUE(platform::postMessage(station, WM_CLOSE, 0, 0));
  EXPECT_EQ(nextLine(), "closed");
  EXPECT_EQ(proxy_->wait(30s), 0);
}

TEST_F(ProxyRun, AWaiterSignsInAndOutFromStationSimAndGetsTheFixedAnswers) {
  const int port = startLocalServer();
  ASSERT_GT(port, 0);
  writeRegistry(kStationAndDevice, R"("localServerPort": ")" + std::to_string(port) + '"');
  startProxy();
  ASSERT_GT(stationWindow(), 0);

  auto screen = screenOf("login 1 1001 1234");
  EXPECT_TRUE(contains(screen, "ack 1"));
  EXPECT_TRUE(contains(screen, "R1.TXT DL   001"));
  EXPECT_TRUE(contains(screen, "|1 张三              |"));

  // The same handheld through another base station signs out.
  type("station 2");
  EXPECT_EQ(nextLine(), "station 2");
  screen = screenOf("logout 1 1001");
  EXPECT_TRUE(contains(screen, "R2.TXT DL   001"));
  EXPECT_TRUE(contains(screen, "|1 退出成功          |"));

  screen = screenOf("login 1 1001 9999");
  EXPECT_TRUE(contains(screen, "|0 密码错误          |"));
  screen = screenOf("xgmm 1");
  EXPECT_TRUE(contains(screen, "|0 暂不支持          |"));
  for (const char* command :
       {"ct 1 0012", "xgtt 1", "yddd 1 1 12", "zlqr 1 12 00101", "zzcc 1 12", "clcc 1 12 03"}) {
    screen = screenOf(command);
    EXPECT_TRUE(contains(screen, "|请到收银机上操作！  |")) << command;
  }

  ASSERT_TRUE(proxy_->requestEnd());
  EXPECT_EQ(nextLine(), "closed");
  EXPECT_EQ(proxy_->wait(30s), 0);
  const std::string log = logText();
  EXPECT_NE(log.find("请求参数[deviceId: 0000000001; employeeId: 1001; password: ***; ]"),
            std::string::npos);
  EXPECT_NE(log.find("请求参数[tableOrBillNumber: 0012; dishCategoryNumber: 03;"),
            std::string::npos);
  EXPECT_EQ(log.find("password: 1234"), std::string::npos);
  EXPECT_EQ(log.find("password: 9999"), std::string::npos);
}

// After an export, a waiter asks from station-sim for free tables, a table's
// state and bookings, the sold-out list and a bill, returns, tally-marks and
// urges dishes and has a receipt printed; the bill shows what changed.
TEST_F(ProxyRun, AWaiterQueriesAndFollowsUpAnOrderFromStationSim) {
  int http = 0;
  ASSERT_NO_FATAL_FAILURE(startProxyOnTheSampleShop(http));
  ASSERT_GT(stationWindow(), 0);
  ASSERT_NO_FATAL_FAILURE(exportBaseData(http, "WX"));
  ASSERT_GT(stationWindow(), 0);  // started again after the export

  struct Step {
    std::string command;
    std::vector<std::string> rows;  // shown on the screen, in order
  };
  const std::vector<Step> steps = {
      {"login 1 1001 1234", {"|1 张三              |"}},
      {"kxhz 1",
       {"|包间10人台    空闲1 |", "|包间12人台    空闲1 |", "|大厅4人台     空闲2 |",
        "|大厅6人台     空闲1 |"}},
      {"lbkx 1", {"|空闲餐台：          |", "|0001 大厅 大厅1号   |"}},
      {"thkx 1 5", {"|0005 餐台目前状态： |", "|已下单              |"}},
      {"thyd 1 101",
       {"|0101 餐台被预定：   |", "| 预定人：王女士     |", "| 时间：01-01 18:00  |"}},
      {"ydhz 1", {"|0101 包间 王女士    |"}},
      {"gqlb 1", {"|当前已沽清菜品:     |", "|清蒸鲈鱼    剩余   0|"}},
      {"zdcx 1 5",
       {"|0005 账单：         |", "|总计2道菜 44.00元   |", "|宫保鸡丁     1  份⊙ |",
        "|米饭         3  碗⊙ |"}},
      {"tc 1 5 40001 1",
       {"|0005台              |", "|米饭                |", "|退菜成功！          |"}},
      {"gt 1 5 10001", {"|宫保鸡丁            |", "|勾挑成功！          |"}},
      {"cpcc 1 5 40001", {"|米饭                |", "|催菜成功！          |"}},
      {"zdcx 1 5", {"|总计2道菜 42.00元   |", "|宫保鸡丁     1  份√ |", "|米饭         2  碗⊙ |"}},
      {"dxfd 1 5", {"|已发起预结单打印    |"}},
  };
  for (const Step& step : steps) {
    const std::vector<std::string> screen = screenOf(step.command);
    auto at = screen.begin();
    for (const std::string& row : step.rows) {
      at = std::find(at, screen.end(), row);
      EXPECT_NE(at, screen.end()) << step.command << ": " << row;
    }
  }

  ASSERT_TRUE(proxy_->requestEnd());
  EXPECT_EQ(nextLine(), "closed");
  EXPECT_EQ(proxy_->wait(30s), 0);
}

TEST_F(ProxyRun, AnExportRecordsTheStationModelAndStartsTheStationSoftwareAgain) {
  int http = 0;
  ASSERT_NO_FATAL_FAILURE(startProxyOnTheSampleShop(http));
  const platform::WindowHandle before = stationWindow();
  ASSERT_GT(before, 0);

  exportBaseData(http, "SYX");

  std::ifstream registry_file(run_ / "registry.json");
  const nlohmann::json registry = nlohmann::json::parse(registry_file, nullptr, false);
  EXPECT_EQ(registry["Software\\WOW6432Node\\orvek\\tymo"]["wxModel"], "wxsyx.exe");

  // The station software was ended for the export and started again under
  // the model's name; the new one is answered as the first one was.
  const platform::WindowHandle after = stationWindow();
  ASSERT_GT(after, 0);
  EXPECT_FALSE(platform::isWindow(before));
  type("kj 3");
  EXPECT_EQ(nextLine(), "ack 3");

  ASSERT_TRUE(proxy_->requestEnd());
  EXPECT_EQ(nextLine(), "closed");
  EXPECT_EQ(proxy_->wait(30s), 0);
}

TEST_F(ProxyRun, AWaiterOpensSwitchesAndMergesTablesAndOrdersATemporaryDish) {
  int http = 0;
  ASSERT_NO_FATAL_FAILURE(startProxyOnTheSampleShop(http));
  ASSERT_GT(stationWindow(), 0);
  // The tables' handheld codes come with the base data.
  exportBaseData(http, "WX");
  ASSERT_GT(stationWindow(), 0);

  EXPECT_TRUE(contains(screenOf("login 1 1001 1234"), "|1 张三              |"));
  EXPECT_TRUE(contains(screenOf("kt 1 0001 4"), "|0001 台开台正常！   |"));
  EXPECT_EQ(floorChange(), "table 大厅1号 (T0001) opened: order ORD000004, 4 guests");
  EXPECT_TRUE(contains(screenOf("ht 1 0001 0002"), "|换台成功！          |"));
  EXPECT_EQ(floorChange(), "order ORD000004 moved from 大厅1号 (T0001) to 大厅2号 (T0002)");
  EXPECT_TRUE(contains(screenOf("bt 1 0002 0005"), "|并台成功！          |"));
  EXPECT_EQ(floorChange(),
            "order ORD000004 of 大厅2号 (T0002) merged into order ORD000001 of 大厅5号 (T0005)");
  EXPECT_TRUE(contains(screenOf(R"(lsc 1 0005 "鱼香肉丝" 份 28 2 1)"), "|点临时菜成功！      |"));
  EXPECT_EQ(floorChange().rfind("order ORD000001 of 大厅5号 (T0005): 鱼香肉丝 2 份 at 28.00 put in "
                                "the cart (temporary dish), item ",
                                0),
            0u);
  EXPECT_EQ(floorChange(), "order ORD000001 of 大厅5号 (T0005): 1 cart item(s) ordered");
  // A table already open is asked for all the same; the server refuses.
  const auto screen = screenOf("kt 1 0005 2");
  EXPECT_TRUE(contains(screen, "|0005 台开台失败！   |"));
  EXPECT_TRUE(contains(screen, "|桌台非空闲状态，不能|"));

  ASSERT_TRUE(proxy_->requestEnd());
  EXPECT_EQ(nextLine(), "closed");
  EXPECT_EQ(proxy_->wait(30s), 0);
}

TEST_F(ProxyRun, AWaiterOrdersFromStationSimAndARepeatIsRefused) {
  int http = 0;
  const int local_server = startWithCatalogue(http);
  ASSERT_GT(local_server, 0);

  auto screen = screenOf("login 1 1001 1234");
  EXPECT_TRUE(contains(screen, "|1 张三              |"));
  // Table 5 has an order open: 宫保鸡丁 with 少辣 and a note (不要葱), called
  // later; set meal 01 as its three content dishes; 西湖牛肉羹; the remarks
  // 多辣 and a free text.
  screen =
      screenOf("dc 1 5 102自带酒 10001,2,101103,,1 10001,1,,01 20001,1,,01 40001,2,,01 30001,1");
  EXPECT_TRUE(contains(screen, "|点菜成功！          |")) << screen.size();
  // The radio link delivers it again.
  screen = screenOf("again");
  EXPECT_TRUE(contains(screen, "|因为基站信号异常    |"));
  EXPECT_TRUE(contains(screen, "|收到流水号重复订单  |"));
  EXPECT_TRUE(contains(screen, "|可能已下单成功      |"));
  EXPECT_TRUE(contains(screen, "|请人工再次确认      |"));

  // Placed once: 44.00 seeded, then 2 x 38.00, 98.00 and 28.00.
  StandInClient standIn(local_server);
  const TableInfoDTO table = standIn.table("T0005");
  ASSERT_EQ(table.orderDetailList.size(), 1u);
  EXPECT_EQ(table.orderDetailList.front().totalFeeStr, "246.00");
  EXPECT_EQ(table.orderDetailList.front().tableRemarks,
            (std::vector<std::string>{"多辣", "自带酒"}));
  EXPECT_EQ(standIn.stockLeft("S008"), "1");
  EXPECT_EQ(standIn.stockLeft("S001"), "17");

  ASSERT_TRUE(proxy_->requestEnd());
  EXPECT_EQ(nextLine(), "closed");
  EXPECT_EQ(proxy_->wait(30s), 0);
  EXPECT_NE(logText().find("已过滤重复下单流水号, flowNumber="), std::string::npos);
}

// A simulated request through the control service; the lines it answers.
nlohmann::json mockRequest(httplib::Client& client, const std::string& type,
                           const std::string& data) {
  auto answer = client.Post("/mock", nlohmann::json{{"type", type}, {"data", data}}.dump(),
                            "application/json");
  if (!answer) return nullptr;
  return nlohmann::json::parse(answer->body, nullptr, false)["data"];
}

// The proxy ends, by SIGKILL, while the local server holds the answer of an
// order it has placed; the handheld sends the order again to the proxy
// started anew.
TEST_F(ProxyRun, AnOrderInFlightWhenTheProxyIsKilledIsNotPlacedTwice) {
  int http = 0;
  const int local_server = startWithCatalogue(http);
  ASSERT_GT(local_server, 0);
  httplib::Client client("127.0.0.1", http);

  StandInClient standIn(local_server);
  standIn.fault(ls_action::kDinnerAddItemAndOrder, {{"mode", "actSilent"}, {"times", 1}});
  EXPECT_EQ(mockRequest(client, "DL", R"({"deviceId":"1","employeeId":"1001","password":"1234"})"),
            nlohmann::json({"DL   001", "1 张三"}));
  const std::string order = R"({"orderDetails":{"tableNumber":"5","flowNumber":"00000077"},)"
                            R"("dishDetailList":[{"dishNumber":"30001","quantity":"1"}]})";
  auto pending = std::async(std::launch::async, [&] {
    httplib::Client waiting("127.0.0.1", http);
    waiting.set_read_timeout(60, 0);
    return mockRequest(waiting, "DC", order);
  });
  // 44.00 at the start, 72.00 once 西湖牛肉羹 is placed.
  std::string total;
  for (int i = 0; i < 200 && total != "72.00"; ++i) {
    std::this_thread::sleep_for(50ms);
    total = standIn.table("T0005").orderDetailList.front().totalFeeStr;
  }
  ASSERT_EQ(total, "72.00");

  // Written down before it went out, and nothing since.
  const std::string journal = fileContents(run_ / "config" / "flow_numbers.jsonl");
  EXPECT_NE(journal.find(R"({"flowNumber":"00000077","madeAt":)"), std::string::npos) << journal;
  EXPECT_EQ(journal.substr(journal.rfind(',')), ",\"state\":\"inFlight\"}\n") << journal;
  platform::postMessage(stations_.back(), WM_CLOSE, 0, 0);
  EXPECT_EQ(nextLine(), "closed");
  proxy_->kill();
  EXPECT_NE(proxy_->wait(30s), std::optional<int>(0));
  EXPECT_EQ(pending.get(), nullptr);

  startProxy();
  ASSERT_GT(stationWindow(), 0);
  awaitControlService(client);
  EXPECT_EQ(mockRequest(client, "DC", order),
            nlohmann::json({"DC   001", "因为基站信号异常", "收到流水号重复订单", "可能已下单成功",
                            "请人工再次确认"}));
  EXPECT_EQ(standIn.table("T0005").orderDetailList.front().totalFeeStr, "72.00");

  ASSERT_TRUE(proxy_->requestEnd());
  EXPECT_EQ(nextLine(), "closed");
  EXPECT_EQ(proxy_->wait(30s), 0);
  EXPECT_NE(logText().find("已过滤重复下单流水号, flowNumber=00000077"), std::string::npos);
}

}  // namespace
