#include "host/tolvane_dlg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "common/text.h"
#include "exchange/exchange_fixture.h"
#include "platform/program.h"
#include "testing/file_contents.h"

namespace {

using namespace std::chrono_literals;
using platform::WindowMessage;

#ifdef _WIN32
// PATH joins folders with ; on Windows and : elsewhere; SetUp uses it to put bin_ ahead of the old
// PATH.
constexpr const char* kPathListSeparator = ";";
#else
constexpr const char* kPathListSeparator = ":";
#endif

// Polls every 2 ms. The condition is tested once more after the deadline passes before this gives
// up, so even a 1 ms limit means at least one test.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// The station software's side: a window of the test's own whose messages are
// collected.
class FakeStation {
 public:
  FakeStation() : window_(platform::MessageWindow::create()) {}
  platform::WindowHandle handle() const { return window_->handle(); }

  // Collects what has arrived, waiting up to `limit` for `count` messages.
  std::vector<WindowMessage> collect(std::size_t count, std::chrono::milliseconds limit = 5s) {
    // Each poll drains the window's queue into seen_ and answers 0 to every message; seen_ keeps
    // growing across calls, so a later collect returns earlier messages too.
    waitUntil(
        [&] {
          window_->pump([&](const WindowMessage& m) -> std::int64_t {
            seen_.push_back(m);
            return 0;
          });
          return seen_.size() >= count;
        },
        limit);
    // Returns whatever arrived, even if that is fewer than count, so callers check the size
    // themselves.
    return seen_;
  }

  platform::MessageWindow& window() { return *window_; }

 private:
  std::unique_ptr<platform::MessageWindow> window_;
  // Every message pumped so far, in arrival order; never cleared.
  std::vector<WindowMessage> seen_;
};

// Builds on TxtFolderTest's folder_ and log_; bin_, the registry file and the started log sit in
// folder_'s parent, outside the data folder.
class MainWindow : public TxtFolderTest {
 protected:
  void SetUp() override {
    CFCLog::instance();  // the process log exists before the test's log takes over
    TxtFolderTest::SetUp();
    bin_ = folder_.parent_path() / "bin";
    std::filesystem::create_directories(bin_);
    registry_ = folder_.parent_path() / "registry.json";
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", pathToUtf8(registry_));
    old_path_ = platform::environmentVariable("PATH");
    platform::setEnvironmentVariable("PATH", pathToUtf8(bin_) + kPathListSeparator + old_path_);
    platform::setEnvironmentVariable("TOLVANE_STARTED_LOG", pathToUtf8(started()));
  }
  void TearDown() override {
    dialog_.reset();
    platform::setEnvironmentVariable("PATH", old_path_);
    platform::setEnvironmentVariable("TOLVANE_STARTED_LOG", "");
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", "");
    TxtFolderTest::TearDown();
  }

  void setRegistry(const std::string& enable, const std::string& model) {
    std::ofstream(registry_) << R"({"Software\\WOW6432Node\\orvek\\tymo": {"enableWX": ")" << enable
                             << R"(", "wxModel": ")" << model << R"("}})";
  }

  // Stand-ins for WX.exe and wxsyx.exe that note how they were started.
  void installStationPrograms() {
    // Copies the program at STATION_STUB under both names, overwriting, so the name written to the
    // started log shows which one the dialog ran.
    for (const char* name : {"WX.exe", "wxsyx.exe"}) {
      std::filesystem::copy_file(STATION_STUB, bin_ / name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  std::filesystem::path started() const { return folder_.parent_path() / "started"; }
  std::string startedText() const { return fileContents(started()); }

  // Replaces any earlier dialog and expects create() to succeed; the reference stays valid until
  // the next create or TearDown.
  CTolvaneDlg& create() {
    dialog_ = std::make_unique<CTolvaneDlg>();
    EXPECT_TRUE(dialog_->create());
    return *dialog_;
  }

  // Pumps the dialog's queue before each test of the condition, because nothing else runs the
  // dialog's message loop here.
  bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    return waitUntil(
        [&] {
          dialog_->pumpMessages();
          return condition();
        },
        limit);
  }

  void pumpFor(std::chrono::milliseconds time) {
    // Keeps pumping for the whole of time, since the condition never holds.
    pumpUntil([] { return false; }, time);
  }

  // A dialog that has learnt `station` as the station software's window.
  CTolvaneDlg& createWithAgent(FakeStation& station) {
    // With enableWX "true" the dialog starts the station program and waits for a handle; the first
    // WM_AGENT_NOTIFY after that carries the station window in lParam, here the FakeStation's
    // handle.
    installStationPrograms();
    setRegistry("true", "WX.exe");
    CTolvaneDlg& dialog = create();
    EXPECT_TRUE(pumpUntil([&] { return dialog.awaitingAgentHandle(); }));
    dialog.handleMessage({WM_AGENT_NOTIFY, 0, station.handle()});
    EXPECT_EQ(dialog.agentWindow(), station.handle());
    return dialog;
  }

  static WindowMessage notify(std::int64_t lParam) { return {WM_AGENT_NOTIFY, 0, lParam}; }
  static WindowMessage command(int id) { return {WM_COMMAND, id, 0}; }

  // A refused request's response file: the request's header line, then the refusal text encoded by
  // gbk(), each ended with CRLF.
  std::string refused(const std::string& header) const {
    return header + "\r\n" + gbk(kRefusalText) + "\r\n";
  }

  std::filesystem::path bin_;
  std::filesystem::path registry_;
  std::string old_path_;
  // The dialog under test; null until create().
  std::unique_ptr<CTolvaneDlg> dialog_;
};

// The model wxsyx.exe is started with the dialog's handle as its only argument. The success line
// in the log reads the same whichever program was chosen.
TEST_F(MainWindow, EnableWXTrueStartsTheChosenProgramWithTheWindowHandle) {
  installStationPrograms();
  setRegistry("true", "wxsyx.exe");
  CTolvaneDlg& dialog = create();
  ASSERT_TRUE(pumpUntil([&] { return dialog.awaitingAgentHandle(); }));
  EXPECT_TRUE(log_.has(kLogSuccess, "启动WX.exe程序成功"));
  ASSERT_TRUE(waitUntil([&] { return !startedText().empty(); }));
  EXPECT_EQ(startedText(), "wxsyx.exe " + std::to_string(dialog.handle()) + "\n");
}

// Model matching is case-sensitive: WXSYX.EXE is not wxsyx.exe, so the default program starts
// instead.
TEST_F(MainWindow, AnyOtherModelStartsWX) {
  installStationPrograms();
  setRegistry("true", "WXSYX.EXE");
  CTolvaneDlg& dialog = create();
  ASSERT_TRUE(pumpUntil([&] { return dialog.awaitingAgentHandle(); }));
  ASSERT_TRUE(waitUntil([&] { return !startedText().empty(); }));
  EXPECT_EQ(startedText(), "WX.exe " + std::to_string(dialog.handle()) + "\n");
}

// "TRUE" is not "true": after 300 ms of pumping, nothing has started and no handle is awaited.
TEST_F(MainWindow, OnlyExactlyTrueStartsTheStationSoftware) {
  installStationPrograms();
  setRegistry("TRUE", "WX.exe");
  CTolvaneDlg& dialog = create();
  pumpFor(300ms);
  EXPECT_FALSE(dialog.awaitingAgentHandle());
  EXPECT_FALSE(std::filesystem::exists(started()));
}

TEST_F(MainWindow, AStationSoftwareThatCannotStartIsLogged) {
  // PATH now holds only the empty bin_, so the start fails, the failure is logged and no handle is
  // awaited.
  platform::setEnvironmentVariable("PATH", bin_.string());  // no WX.exe anywhere
  setRegistry("", "");
  CTolvaneDlg& dialog = create();
  dialog.handleMessage(command(CTolvaneDlg::kCmdStartStationSoftware));
  EXPECT_FALSE(dialog.awaitingAgentHandle());
  EXPECT_TRUE(log_.has(kLogError, "启动WX.exe程序失败"));
}

// The handshake comes before the station number. A first notification of 3 is taken as the window
// handle even though T3.TXT waits, and no R3.TXT is written; only the second 3 is treated as a
// request.
TEST_F(MainWindow, TheFirstNotificationAfterAStartIsTheHandleEvenThree) {
  installStationPrograms();
  setRegistry("true", "WX.exe");
  CTolvaneDlg& dialog = create();
  ASSERT_TRUE(pumpUntil([&] { return dialog.awaitingAgentHandle(); }));
  writeFile("T3.TXT", "DX   001\r\n");
  dialog.handleMessage(notify(3));
  EXPECT_EQ(dialog.agentWindow(), 3);
  EXPECT_FALSE(dialog.awaitingAgentHandle());
  EXPECT_TRUE(log_.has(kLogSuccess, "已收到WM代理的窗口句柄"));
  EXPECT_FALSE(log_.mentions("收到基站[3]"));
  EXPECT_FALSE(exists("R3.TXT"));
  // The next one is a request.
  dialog.handleMessage(notify(3));
  EXPECT_TRUE(log_.has(kLogSuccess, "收到基站[3]的请求，并开始处理"));
  EXPECT_EQ(readFile("R3.TXT"), refused("DX   001"));
}

// The answer file exists before the station is told. The acknowledgement is WM_AGENT_NOTIFY with
// wParam 0 and the same station number in lParam.
TEST_F(MainWindow, ARequestIsAnsweredThenAcknowledged) {
  FakeStation station;
  CTolvaneDlg& dialog = createWithAgent(station);
  writeFile("T3.TXT", "DX   001\r\n");
  dialog.handleMessage(notify(3));
  EXPECT_EQ(readFile("R3.TXT"), refused("DX   001"));
  auto seen = station.collect(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_AGENT_NOTIFY);
  EXPECT_EQ(seen[0].wParam, 0);
  EXPECT_EQ(seen[0].lParam, 3);
  EXPECT_TRUE(log_.has(kLogSuccess, "收到基站[3]的请求，并开始处理"));
  EXPECT_TRUE(log_.has(kLogSuccess, "回执基站[3]的请求成功"));
}

// A KJ request is acknowledged but gets no response file.
TEST_F(MainWindow, KJIsAcknowledgedWithoutAResponseFile) {
  FakeStation station;
  CTolvaneDlg& dialog = createWithAgent(station);
  writeFile("T8.TXT", "KJ   001\r\n");
  dialog.handleMessage(notify(8));
  EXPECT_FALSE(exists("R8.TXT"));
  auto seen = station.collect(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].lParam, 8);
}

TEST_F(MainWindow, AnUnwritableResponseIsNotAcknowledged) {
  FakeStation station;
  CTolvaneDlg& dialog = createWithAgent(station);
  writeFile("T3.TXT", "DX   001\r\n");
  // A folder named R3.TXT makes the response unwritable: the station hears nothing within 300 ms,
  // and both the write and the acknowledgement are logged as errors.
  std::filesystem::create_directories(folder_ / "R3.TXT");
  dialog.handleMessage(notify(3));
  EXPECT_TRUE(station.collect(1, 300ms).empty());
  EXPECT_TRUE(log_.has(kLogError, "写入基站[3]反馈文件失败，文件[R3.TXT]可能被占用打开失败"));
  EXPECT_TRUE(log_.has(kLogError, "回执基站[3]的请求失败，文件解析异常"));
}

// Without a learnt station window, requests are still answered and logged as acknowledged; the
// final 11 has nowhere to go and must pass quietly.
TEST_F(MainWindow, RequestsWithoutAKnownStationWindowAreStillAnswered) {
  setRegistry("", "");
  CTolvaneDlg& dialog = create();
  writeFile("T2.TXT", "ABCD 001\r\n");
  dialog.handleMessage(notify(2));
  EXPECT_EQ(readFile("R2.TXT"), refused("ABCD 001"));
  EXPECT_TRUE(log_.has(kLogSuccess, "回执基站[2]的请求成功"));
  dialog.handleMessage(notify(11));  // echoed to nowhere
}

TEST_F(MainWindow, ElevenIsEchoedAndOtherValuesAreIgnored) {
  FakeStation station;
  CTolvaneDlg& dialog = createWithAgent(station);
  const std::size_t lines = log_.lines().size();
  // None of these adds a log line or reaches the station. 11 is sent back unchanged, also without
  // a log line, and collect asks for two messages within 500 ms so that any extra message would
  // show.
  for (std::int64_t ignored : {0, 9, 10, 12, 13, -1, -3}) dialog.handleMessage(notify(ignored));
  EXPECT_EQ(log_.lines().size(), lines);
  dialog.handleMessage(notify(11));
  auto seen = station.collect(2, 500ms);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_AGENT_NOTIFY);
  EXPECT_EQ(seen[0].lParam, 11);
  EXPECT_EQ(log_.lines().size(), lines);
}

TEST_F(MainWindow, NotificationsQueueAndAreHandledInOrder) {
  FakeStation station;
  CTolvaneDlg& dialog = createWithAgent(station);
  for (int n = 1; n <= 8; ++n) writeFile("T" + std::to_string(n) + ".TXT", "DX   001\r\n");
  // Eight notifications posted at once wait in the queue until pumped. Their acknowledgements must
  // come back numbered 1 to 8, in posting order.
  for (int n = 1; n <= 8; ++n) platform::postMessage(dialog.handle(), WM_AGENT_NOTIFY, 0, n);
  auto seen = std::vector<WindowMessage>();
  ASSERT_TRUE(pumpUntil([&] {
    // A 1 ms limit lets pumpUntil alternate between the dialog's queue and the station's.
    seen = station.collect(8, 1ms);
    return seen.size() >= 8;
  }));
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(seen[n - 1].lParam, n);
}

TEST_F(MainWindow, DownloadWindowNeedsTheStationWindow) {
  setRegistry("", "");
  CTolvaneDlg& dialog = create();
  // With no station window known, the command only logs an error.
  dialog.handleMessage(command(CTolvaneDlg::kCmdOpenDownloadWindow));
  EXPECT_TRUE(log_.has(kLogError, "打开WX程序的下载界面失败，窗口句柄为空，代理可能尚未启动"));
}

TEST_F(MainWindow, DownloadWindowIsSentAndWaitedFor) {
  FakeStation station;
  CTolvaneDlg& dialog = createWithAgent(station);
  std::atomic<bool> handled{false};
  std::atomic<bool> stop{false};
  // The peer pumps the station window on its own thread and takes 100 ms before setting handled on
  // lParam 12. handled being true straight after handleMessage shows that the command sends and
  // blocks rather than posts.
  std::thread peer([&] {
    while (!stop) {
      station.window().pump([&](const WindowMessage& m) -> std::int64_t {
        if (m.message == WM_AGENT_NOTIFY && m.lParam == 12) {
          std::this_thread::sleep_for(100ms);
          handled = true;
        }
        return 0;
      });
      std::this_thread::sleep_for(1ms);
    }
  });
  dialog.handleMessage(command(CTolvaneDlg::kCmdOpenDownloadWindow));
  EXPECT_TRUE(handled);  // the send returned only after the station handled it
  stop = true;
  peer.join();
  EXPECT_TRUE(log_.has(kLogSuccess, "已成功打开WX程序的下载界面"));
}

TEST_F(MainWindow, DestructionClosesALearntStationWindowAndEndsTheLoop) {
  FakeStation station;
  CTolvaneDlg& dialog = createWithAgent(station);
  // pumpMessages returns true once the loop has ended. The learnt window is forgotten (0), and the
  // station gets WM_CLOSE.
  platform::postMessage(dialog.handle(), CTolvaneDlg::kMsgDestroyWindow, 0, 0);
  ASSERT_TRUE(waitUntil([&] { return dialog.pumpMessages(); }));
  EXPECT_TRUE(dialog.destroyed());
  EXPECT_EQ(dialog.agentWindow(), 0);
  auto seen = station.collect(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_CLOSE);
}

TEST_F(MainWindow, DestructionWithoutAStationWindowStillEndsTheLoop) {
  setRegistry("", "");
  CTolvaneDlg& dialog = create();
  // destroyWindow called directly still ends the loop when no station window is known.
  dialog.destroyWindow();
  EXPECT_TRUE(dialog.destroyed());
  EXPECT_TRUE(waitUntil([&] { return dialog.pumpMessages(); }));
}

TEST_F(MainWindow, MessagesQueuedBehindTheDestructionAreDropped) {
  installStationPrograms();
  setRegistry("", "WX.exe");
  CTolvaneDlg& dialog = create();
  platform::postMessage(dialog.handle(), CTolvaneDlg::kMsgDestroyWindow, 0, 0);
  platform::postMessage(dialog.handle(), WM_COMMAND, CTolvaneDlg::kCmdStartStationSoftware, 0);
  writeFile("T3.TXT", "DX   001\r\n");
  platform::postMessage(dialog.handle(), WM_AGENT_NOTIFY, 0, 3);
  EXPECT_TRUE(waitUntil([&] { return dialog.pumpMessages(); }));
  EXPECT_TRUE(dialog.destroyed());
  std::this_thread::sleep_for(300ms);  // time for a wrongly started program to show
  EXPECT_FALSE(std::filesystem::exists(started()));
  EXPECT_FALSE(exists("R3.TXT"));
}

TEST_F(MainWindow, CloseAndExitOnlyHide) {
  setRegistry("", "");
  CTolvaneDlg& dialog = create();
  // WM_CLOSE and the cancel command both leave the dialog alive.
  dialog.handleMessage({WM_CLOSE, 0, 0});
  dialog.handleMessage(command(CTolvaneDlg::kCmdCancel));
  EXPECT_FALSE(dialog.destroyed());
}

TEST_F(MainWindow, LogLinesFillTheLogListAndClearingEmptiesIt) {
  setRegistry("", "");
  CTolvaneDlg& dialog = create();
  // onLogLine adds an entry with its tag and message to logEntries, and the clear command empties
  // them.
  dialog.onLogLine(L"2026-12-13 08:00:00", L"[错误]", L"一行日志7");
  std::vector<LogEntries::Entry> entries = dialog.logEntries().snapshot();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().tag, L"[错误]");
  EXPECT_EQ(entries.back().message, L"一行日志7");
  dialog.handleMessage(command(CTolvaneDlg::kCmdClearLog));
  EXPECT_EQ(dialog.logEntries().size(), 0u);
}

TEST_F(MainWindow, OpeningAMissingDataFolderIsLogged) {
  setRegistry("", "");
  CTolvaneDlg& dialog = create();
  // Removing the data folder after create makes opening it fail, and the failure is logged.
  std::filesystem::remove_all(folder_);
  dialog.handleMessage(command(CTolvaneDlg::kCmdOpenDataFolder));
  EXPECT_TRUE(log_.mentions("打开基础数据文件目录失败"));
}

TEST_F(MainWindow, OpenDownloadToolAfterTheHandshakeTellsTheStationWindow) {
  FakeStation station;
  CTolvaneDlg& dialog = createWithAgent(station);
  httplib::Request request;
  request.method = "POST";
  request.path = "/openDownloadTool";
  httplib::Response response;
  // The POST answers success and sends 12 to the learnt station window, as the download command
  // does.
  dialog.handleRequest(request, response);
  EXPECT_EQ(response.body, "{\"success\":true }");
  auto seen = station.collect(1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_AGENT_NOTIFY);
  EXPECT_EQ(seen[0].lParam, 12);
}

// Simulated requests arrive on the control service's threads while stations'
// notifications arrive on the window's: each must read the answer of its own
// request file, never another's R9.TXT.
TEST_F(MainWindow, SimulatedRequestsInterleavedWithStationRequestsEachGetTheirOwnAnswer) {
  // Four caller threads make 16 /mock requests, four of each type, while this thread answers
  // stations 1 to 4 eight times over. Each simulated answer's data must begin with its own header.
  FakeStation station;
  CTolvaneDlg& dialog = createWithAgent(station);
  const char* types[] = {"ZC", "KXHZ", "GQLB", "ZDCX"};
  std::vector<std::thread> callers;
  std::vector<std::string> answers(16);
  for (int caller = 0; caller < 4; ++caller) {
    // Each caller writes only its own four slots of answers, so the vector needs no lock.
    callers.emplace_back([&, caller] {
      for (int i = 0; i < 4; ++i) {
        httplib::Request request;
        request.method = "POST";
        request.path = "/mock";
        request.body = std::string(R"({"type":")") + types[caller] + R"(","data":"{}"})";
        httplib::Response response;
        dialog.handleRequest(request, response);
        answers[caller * 4 + i] = response.body;
      }
    });
  }
  for (int round = 0; round < 8; ++round) {
    for (int n = 1; n <= 4; ++n) {
      const std::string header = "DX   00" + std::to_string(n);
      writeFile("T" + std::to_string(n) + ".TXT", header + "\r\n");
      dialog.handleMessage(notify(n));
      // Checked right after each notification while the callers still run, so a station answer
      // mixed with a simulated one would show here.
      EXPECT_EQ(readFile("R" + std::to_string(n) + ".TXT"), refused(header));
    }
  }
  for (std::thread& caller : callers) caller.join();
  for (int i = 0; i < 16; ++i) {
    const std::string type = types[i / 4];
    // The type padded to four characters, then " 001": ZC becomes "ZC   001".
    const std::string header = type + std::string(4 - type.size(), ' ') + " 001";
    // Parsed without exceptions: an unreadable body gives a discarded value with no data, which
    // fails the ASSERT and prints the body.
    const auto answer = nlohmann::json::parse(answers[i], nullptr, false);
    ASSERT_TRUE(answer.contains("data")) << answers[i];
    EXPECT_EQ(answer["data"].at(0), header) << answers[i];
  }
}

}  // namespace
