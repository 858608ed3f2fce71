// The proxy and station-sim as real processes: the proxy is started in a run
// folder with "enableWX" "true", starts station-sim as WX.exe, and the test
// types station-sim's commands into the standard input both share.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "platform/message_window.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ProxyRun : public ::testing::Test {
 protected:
  void SetUp() override {
    setAnsiCodePage(936);
    run_ = fs::path(::testing::TempDir()) /
           ("e2e-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(run_);
    fs::create_directories(run_ / "TXT");
    fs::copy_file(TOLVANE_PROGRAM, run_ / "tolvane");
    fs::copy_file(STATION_SIM_PROGRAM, run_ / "station-sim");
    fs::create_symlink("station-sim", run_ / "WX.exe");
    fs::create_symlink("station-sim", run_ / "wxsyx.exe");
    std::ofstream(run_ / "registry.json")
        << R"({"Software\\WOW6432Node\\orvek\\tymo": {"enableWX": "true", "wxModel": "WX.exe"}})";
  }

  void TearDown() override {
    if (proxy_ > 0) {
      ::kill(proxy_, SIGKILL);
      ::waitpid(proxy_, nullptr, 0);
    }
    if (station_ > 0) ::kill(station_, SIGKILL);
    if (localServer_ > 0) {
      ::kill(localServer_, SIGKILL);
      ::waitpid(localServer_, nullptr, 0);
    }
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
  }

  void startProxy() { start(run_ / "tolvane", {}); }

  // localserver-sim with the sample shop on a free port; its port.
  int startLocalServer() {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string program = LOCALSERVER_SIM_PROGRAM;
    std::vector<std::string> words = {program, "--port", "0"};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = environmentWithoutRegistry();
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int spawned =
        posix_spawn(&localServer_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string first;
    char c = 0;
    while (spawned == 0 && ::read(out[0], &c, 1) == 1 && c != '\n') first.push_back(c);
    ::close(out[0]);
    const std::size_t colon = first.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(first.c_str() + colon + 1);
  }

  static std::vector<std::string> environmentWithoutRegistry() {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
      if (std::strncmp(*e, "TOLVANE_REGISTRY=", 17) != 0) environment.emplace_back(*e);
    }
    return environment;
  }

  // station-sim on its own, with the test's window as the proxy.
  void startStation(platform::WindowHandle proxy) {
    start(run_ / "WX.exe", {std::to_string(proxy)});
  }

  void start(const fs::path& program_path, const std::vector<std::string>& arguments) {
    int in[2], out[2];
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string err = (run_ / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string dir = run_.string();
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());

    std::vector<std::string> environment = environmentWithoutRegistry();
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = program_path.string();
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&proxy_, program.c_str(), &actions, nullptr, argv.data(), envp.data()),
              0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }

  void type(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // The next line station-sim prints; empty at the end of the output or after
  // `limit`. `eof` tells which.
  std::string nextLine(std::chrono::milliseconds limit = 30s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || eof_) return {};
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[4096];
      ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) {
        eof_ = true;
      } else {
        buffer_.append(chunk, static_cast<std::size_t>(n));
      }
    }
  }

  // Types a handheld command and gives what station-sim printed for it, up
  // to the bottom of the answer's screen.
  std::vector<std::string> screenOf(const std::string& command) {
    type(command);
    auto lines = linesUntil("+----");
    auto rest = linesUntil("+----");
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
  }

  // Lines up to and including the first one that starts with `prefix`.
  std::vector<std::string> linesUntil(const std::string& prefix) {
    std::vector<std::string> lines;
    for (;;) {
      std::string line = nextLine();
      if (line.empty() && eof_) break;
      if (line.empty() && lines.empty()) break;
      lines.push_back(line);
      if (line.rfind(prefix, 0) == 0) break;
    }
    return lines;
  }

  std::string logText() const {
    std::string text;
    for (const auto& entry : fs::directory_iterator(run_ / "log")) {
      std::ifstream in(entry.path(), std::ios::binary);
      text += ansiToUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return text;
  }

  std::string readTxt(const std::string& name) const {
    std::ifstream in(run_ / "TXT" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path run_;
  pid_t proxy_ = -1;
  pid_t station_ = -1;
  pid_t localServer_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
  bool eof_ = false;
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
  std::string hello = nextLine();
  ASSERT_EQ(hello.rfind("station-sim: window ", 0), 0u) << hello;
  {
    std::istringstream words(hello.substr(20));
    long long window = 0, pid = 0;
    std::string word;
    words >> window >> word >> pid;
    station_ = static_cast<pid_t>(pid);
    EXPECT_GT(window, 0);
  }

  // KJ: acknowledged, R3.TXT never written.
  type("kj 3");
  EXPECT_EQ(nextLine(), "ack 3");
  EXPECT_FALSE(fs::exists(run_ / "TXT" / "R3.TXT"));
  EXPECT_EQ(readTxt("T3.TXT"), "KJ   001\r\n");

  // DX and an unknown code: refused, acknowledged, shown on the screen.
  type(R"(send 3 "DX   001" "a short message")");
  auto screen = linesUntil("+----");
  auto rest = linesUntil("+----");
  screen.insert(screen.end(), rest.begin(), rest.end());
  EXPECT_TRUE(contains(screen, "ack 3"));
  EXPECT_TRUE(contains(screen, "R3.TXT DX   001"));
  EXPECT_TRUE(contains(screen, "|不支持，请POS端操作 |"));
  EXPECT_EQ(readTxt("R3.TXT"), "DX   001\r\n" + utf8ToAnsi("不支持，请POS端操作") + "\r\n");

  type(R"(send 5 "ABCD 042")");
  screen = linesUntil("+----");
  rest = linesUntil("+----");
  screen.insert(screen.end(), rest.begin(), rest.end());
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

  // Stopping the proxy closes the station software.
  ASSERT_EQ(::kill(proxy_, SIGTERM), 0);
  EXPECT_EQ(nextLine(), "closed");
  EXPECT_EQ(nextLine(), "");
  EXPECT_TRUE(eof_) << "station-sim still holds the output open";
  int status = 0;
  ASSERT_EQ(::waitpid(proxy_, &status, 0), proxy_);
  proxy_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  station_ = -1;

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

TEST_F(ProxyRun, WithoutEnableWXNothingIsStartedAndSigintEndsTheProxy) {
  std::ofstream(run_ / "registry.json")
      << R"({"Software\\WOW6432Node\\orvek\\tymo": {"enableWX": "TRUE"}})";
  startProxy();
  EXPECT_EQ(nextLine(1500ms), "");
  EXPECT_FALSE(eof_);
  ASSERT_EQ(::kill(proxy_, SIGINT), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(proxy_, &status, 0), proxy_);
  proxy_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string log = logText();
  EXPECT_EQ(log.find("启动WX.exe程序"), std::string::npos);
  EXPECT_NE(log.find("SESSION FINISH"), std::string::npos);
}

TEST_F(ProxyRun, StationSimAnnouncesOpensItsDownloadWindowAndEndsOnClose) {
  auto proxy = platform::MessageWindow::create();
  ASSERT_TRUE(proxy);
  startStation(proxy->handle());
  std::string hello = nextLine();
  ASSERT_EQ(hello.rfind("station-sim: window ", 0), 0u) << hello;
  const platform::WindowHandle station = std::stoll(hello.substr(20));

  // Its first message is its window handle.
  platform::WindowMessage first;
  auto deadline = std::chrono::steady_clock::now() + 10s;
  bool got = false;
  while (!got && std::chrono::steady_clock::now() < deadline) {
    proxy->pump([&](const platform::WindowMessage& m) -> std::int64_t {
      if (!got) first = m, got = true;
      return 0;
    });
    if (!got) ::usleep(2000);
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(first.message, platform::WM_AGENT_NOTIFY);
  EXPECT_EQ(first.lParam, station);

  // 12, sent: the download window checks the ten tables before answering.
  std::ofstream(run_ / "TXT" / "点菜机.TXT", std::ios::binary) << "001 1\r\n002 2\r\n";
  ASSERT_TRUE(platform::sendMessage(station, platform::WM_AGENT_NOTIFY, 0, 12));
  std::vector<std::string> lines;
  for (int i = 0; i < 11; ++i) lines.push_back(nextLine());
  EXPECT_EQ(lines[0], "download-window open");
  EXPECT_TRUE(contains(lines, "download-window: 点菜机.TXT 2 rows ok"));
  EXPECT_TRUE(contains(lines, "download-window: 菜品表.TXT missing"));

  ASSERT_TRUE(platform::postMessage(station, platform::kWmClose, 0, 0));
  EXPECT_EQ(nextLine(), "closed");
  int status = 0;
  ASSERT_EQ(::waitpid(proxy_, &status, 0), proxy_);
  proxy_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(ProxyRun, AWaiterSignsInAndOutFromStationSimAndGetsTheFixedAnswers) {
  const int port = startLocalServer();
  ASSERT_GT(port, 0);
  std::ofstream(run_ / "registry.json")
      << R"({"Software\\WOW6432Node\\orvek\\tymo": {"enableWX": "true", "wxModel": "WX.exe",)"
      << R"( "deviceId": "dev-0001", "isMaster": "true"},)"
      << R"( "Software\\WOW6432Node\\orvek\\tymo\\tolvane": {"localServerPort": ")" << port
      << R"("}})";
  startProxy();
  std::string hello = nextLine();
  ASSERT_EQ(hello.rfind("station-sim: window ", 0), 0u) << hello;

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

  ASSERT_EQ(::kill(proxy_, SIGTERM), 0);
  EXPECT_EQ(nextLine(), "closed");
  ASSERT_EQ(::waitpid(proxy_, nullptr, 0), proxy_);
  proxy_ = -1;
  const std::string log = logText();
  EXPECT_NE(log.find("请求参数[deviceId: 0000000001; employeeId: 1001; password: ***; ]"),
            std::string::npos);
  EXPECT_NE(log.find("请求参数[tableOrBillNumber: 0012; dishCategoryNumber: 03;"),
            std::string::npos);
  EXPECT_EQ(log.find("password: 1234"), std::string::npos);
  EXPECT_EQ(log.find("password: 9999"), std::string::npos);
}

}  // namespace
