// The technician's console in headless Chromium, beside the proxy running
// with station-sim as its station software and localserver-sim as its local
// server: the page loads from the proxy, shows a handheld's request as it
// happens, runs the export from its button; pages of other origins and other
// host names get nothing.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/text.h"
#include "platform/child_process.h"
#include "platform/program.h"
#include "testing/file_contents.h"
#include "testing/free_port.h"
#include "testing/headless_browser.h"
#include "testing/page_server.h"
#include "testing/start_child.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Json = nlohmann::json;

// Live means at once: the page is sent each log line as it is written and
// asks for the state again right after.
constexpr auto kLive = 1s;

fs::path builtProgram(const std::string& name) {
  return platform::programFolder() / (name + std::string(platform::kExecutableSuffix));
}

std::function<bool(const Json&)> holds(const std::string& text) {
  return [text](const Json& value) {
    return value.is_string() && value.get<std::string>().find(text) != std::string::npos;
  };
}

// Texts of the page, as script that gives them.
const std::string kLink = "document.getElementById('link').textContent";
const std::string kLog = "document.getElementById('lines').textContent";
const std::string kLogRows = "document.getElementById('lines').rows.length";
const std::string kExportHead = "document.getElementById('exportHead').textContent";
const std::string kExportMessages = "document.getElementById('messages').textContent";
const std::string kCatalogue = "document.getElementById('catalogue').innerText";

std::string stationRow(int station) {
  return "document.getElementById('stations').rows[" + std::to_string(station - 1) + "].innerText";
}

std::string pressButton(int command) {
  return "document.querySelector('button[data-command=\"" + std::to_string(command) +
         "\"]').click()";
}

class Console : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "the browser of these tests is Debian's Chromium";
#endif
    ASSERT_TRUE(fs::exists(HeadlessBrowser::kChromium))
        << HeadlessBrowser::kChromium << " is missing; scripts/install-deps installs it";
    run_ =
        fs::path(::testing::TempDir()) /
        ("console-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(run_);
    fs::create_directories(run_ / "TXT");
    fs::copy_file(builtProgram("tolvane"), run_ / "tolvane");
    fs::copy_file(builtProgram("station-sim"), run_ / "WX.exe");

    platform::ChildProcess::Options shop;
    shop.program = builtProgram("localserver-sim");
    shop.arguments = {"--port", "0"};
    local_server_ = startChild(shop);
    ASSERT_TRUE(local_server_);
    const std::string first = local_server_->readLine(30s).value_or("");
    const int local_server_port = std::atoi(first.c_str() + first.rfind(':') + 1);
    ASSERT_GT(local_server_port, 0) << first;
    http_ = freeLoopbackPort();

    Json registry = {{"Software\\WOW6432Node\\orvek\\tymo",
                      {{"enableWX", "true"},
                       {"wxModel", "WX.exe"},
                       {"deviceId", "dev-0001"},
                       {"isMaster", "true"}}},
                     {"Software\\WOW6432Node\\orvek\\tymo\\tolvane",
                      {{"httpPort", std::to_string(http_)},
                       {"localServerPort", std::to_string(local_server_port)}}}};
    std::ofstream(run_ / "registry.json") << registry.dump();

    platform::ChildProcess::Options proxy;
    proxy.program = run_ / "tolvane";
    proxy.folder = run_;
    proxy.environment = {{"TOLVANE_REGISTRY", pathToUtf8(run_ / "registry.json")}};
    proxy.errorFile = run_ / "stderr.txt";
    proxy_ = startChild(proxy);
    ASSERT_TRUE(proxy_);
    // station-sim, started by the proxy, shares its output and announces
    // itself; the console shows the proxy's lines from then on.
    bool announced = false;
    while (std::optional<std::string> line = proxy_->readLine(60s)) {
      if ((announced = line->rfind("station-sim: window ", 0) == 0)) break;
    }
    ASSERT_TRUE(announced) << "station-sim did not start";
    httplib::Client client("127.0.0.1", http_);
    for (int i = 0; i < 300 && !client.Get("/state"); ++i) std::this_thread::sleep_for(100ms);
  }

  void TearDown() override {
    if (IsSkipped()) return;
    // The proxy closes station-sim as it ends.
    if (proxy_ && proxy_->requestEnd()) proxy_->wait(30s);
    proxy_.reset();
    local_server_.reset();
    std::error_code ignored;
    fs::remove_all(run_, ignored);
  }

  std::string consoleUrl(const std::string& host = "127.0.0.1") const {
    return "http://" + host + ":" + std::to_string(http_) + "/";
  }

  // A handheld command typed into station-sim, and the lines it printed up
  // to the bottom of the answer's screen.
  std::string typeAndAwaitScreen(const std::string& command) {
    EXPECT_TRUE(proxy_->write(command + "\n"));
    std::string printed;
    for (int borders = 0; borders < 2;) {
      std::optional<std::string> line = proxy_->readLine(30s);
      if (!line) break;
      printed += *line + "\n";
      if (line->rfind("+----", 0) == 0) ++borders;
    }
    return printed;
  }

  Json state() {
    httplib::Client client("127.0.0.1", http_);
    auto answer = client.Get("/state");
    return answer ? Json::parse(answer->body, nullptr, false) : Json();
  }

  std::string logFile() const {
    std::string text;
    for (const auto& entry : fs::directory_iterator(run_ / "log")) {
      text += ansiToUtf8(fileContents(entry.path()));
    }
    return text;
  }

  fs::path run_;
  int http_ = 0;
  std::unique_ptr<platform::ChildProcess> local_server_;
  // The proxy, whose standard streams station-sim shares.
  std::unique_ptr<platform::ChildProcess> proxy_;
};

TEST_F(Console, ShowsAStationRequestAsItHappensAndRunsTheExportFromItsButton) {
  HeadlessBrowser browser(consoleUrl(), run_ / "profile");
  ASSERT_TRUE(browser.ready());
  ASSERT_EQ(browser.waitFor(kLink, holds("实时连接"), 60s), "实时连接");
  // The log list as it was when the page came: the station software's start.
  EXPECT_TRUE(holds("已收到WM代理的窗口句柄")(browser.waitFor(kLog, holds("已收到"), kLive)));

  ASSERT_TRUE(proxy_->write("station 3\n"));
  const std::string screen = typeAndAwaitScreen("login 001 1001 1234");
  ASSERT_NE(screen.find("|1 张三"), std::string::npos) << screen;
  EXPECT_TRUE(holds("回执基站[3]的请求成功")(browser.waitFor(kLog, holds("回执基站[3]"), kLive)));
  const Json row = browser.waitFor(stationRow(3), holds("1 张三"), kLive);
  for (const char* shown : {"登录(DL)", "001", "1 张三"}) {
    EXPECT_TRUE(holds(shown)(row)) << row;
  }
  EXPECT_TRUE(holds("无请求")(browser.evaluate(stationRow(4))));
  EXPECT_TRUE(holds("张三")(browser.evaluate("document.getElementById('signIns').innerText")));

  browser.evaluate(pressButton(1010));
  const Json head = browser.waitFor(kExportHead, holds("按钮 · 已完成"), 60s);
  EXPECT_TRUE(holds("按钮 · 已完成")(head)) << head;
  const Json messages = browser.waitFor(kExportMessages, holds("成功获取9条桌台数据"), kLive);
  EXPECT_TRUE(holds("成功获取9条桌台数据")(messages)) << messages;
  EXPECT_TRUE(holds("外卖台；露台1号；露台2号；")(messages)) << messages;
  EXPECT_TRUE(holds("桌台\t9")(browser.evaluate(kCatalogue)));
  EXPECT_TRUE(holds("结束从本地服务获取基础数据")(browser.evaluate(kLog)));

  // "清空日志记录" empties the window's list, and so the page's.
  browser.evaluate(pressButton(1003));
  EXPECT_EQ(browser.waitFor(
                kLogRows, [](const Json& n) { return n == 0; }, 30s),
            0);
  EXPECT_NE(logFile().find("HTTP请求，path=/command/1003 method=POST"), std::string::npos);
}

// The page script of another origin: it presses "获取业务基础数据" the way a
// browser sends without asking first, then tries to read the state and the
// log stream. Its outcome, as three words.
std::string tryTheConsoleFrom(HeadlessBrowser& page, int http) {
  const std::string base = "'http://127.0.0.1:" + std::to_string(http) + "'";
  const Json outcome = page.evaluate(
      "(async () => {\n"
      "  const base = " +
      base +
      ";\n"
      "  const out = [];\n"
      "  try { await fetch(base + '/command/1010', {method: 'POST', mode: 'no-cors', body: 'x'});\n"
      "        out.push('sent'); } catch (e) { out.push('not sent'); }\n"
      "  try { await (await fetch(base + '/state')).text(); out.push('state read'); }\n"
      "  catch (e) { out.push('state refused'); }\n"
      "  out.push(await new Promise((done) => {\n"
      "    const s = new EventSource(base + '/events');\n"
      "    s.addEventListener('line', () => { s.close(); done('stream read'); });\n"
      "    s.onerror = () => { s.close(); done('stream refused'); };\n"
      "  }));\n"
      "  return out.join(',');\n"
      "})()");
  return outcome.is_string() ? outcome.get<std::string>() : outcome.dump();
}

TEST_F(Console, PagesOfOtherOriginsCanNeitherPressAButtonNorReadTheConsole) {
  // A site elsewhere (127.0.0.2 is no loopback origin of the service's), and
  // one on this machine: a loopback origin, which may call the front end's
  // routes, but not the console's own.
  for (const char* address : {"127.0.0.2", "127.0.0.1"}) {
    PageServer site(address, "<!DOCTYPE html><title>elsewhere</title>");
    ASSERT_GT(site.port(), 0);
    const std::string url = "http://" + std::string(address) + ":" + std::to_string(site.port());
    HeadlessBrowser page(url + "/", run_ / "profile");
    ASSERT_TRUE(page.ready());
    // The press is sent: the browser cannot tell its refusal to the page.
    EXPECT_EQ(tryTheConsoleFrom(page, http_), "sent,state refused,stream refused") << url;
  }
  // The window handles its messages in order: a command posted by a press
  // would have run before this request's answer.
  ASSERT_TRUE(proxy_->write("kj 2\n"));
  ASSERT_EQ(proxy_->readLine(30s).value_or(""), "ack 2");
  EXPECT_TRUE(state()["lastExport"].is_null()) << state().dump();
  EXPECT_EQ(logFile().find("开始从本地服务获取基础数据"), std::string::npos);
}

TEST_F(Console, AnotherHostNameGetsNothing) {
  // A name of someone else's that resolves to this machine, as a page that
  // rebinds its own name would have it.
  HeadlessBrowser browser("http://rebound.test:" + std::to_string(http_) + "/", run_ / "profile",
                          {"--host-resolver-rules=MAP rebound.test 127.0.0.1"});
  ASSERT_TRUE(browser.ready());
  EXPECT_EQ(browser.evaluate("document.getElementById('link') === null"), true);

  httplib::Client client("127.0.0.1", http_);
  const httplib::Headers rebound = {{"Host", "rebound.test:" + std::to_string(http_)}};
  for (const char* path : {"/", "/state", "/events"}) {
    auto answer = client.Get(path, rebound);
    ASSERT_TRUE(answer) << path;
    EXPECT_EQ(answer->status, 403) << path;
  }
  auto press = client.Post("/command/1010", rebound, "", "text/plain");
  ASSERT_TRUE(press);
  EXPECT_EQ(press->status, 403);
  EXPECT_EQ(browser.evaluate("document.body.innerText.includes('控制台')"), false);
}

}  // namespace
