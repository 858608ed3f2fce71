#ifndef TOLVANE_HOST_TOLVANE_DLG_H_
#define TOLVANE_HOST_TOLVANE_DLG_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "control/event_feed.h"
#include "control/web_server.h"
#include "host/cfc_log.h"
#include "host/log_entries.h"
#include "operations/request_processor.h"
#include "platform/message_window.h"

// The proxy's main window: an invisible message window that the station
// software reaches by its handle. It owns the request processor and the HTTP
// control service, runs the handshake and request cycle with the station
// software, and carries the window's commands. Every message is handled on
// the thread that runs its loop, one to its end before the next; the control
// service's requests run on its worker threads and reach the window only by
// posted messages.
//
// The window is never shown; what it would show, its log list, its state and
// its buttons, the control service serves as the technician's console
// (console_requests.cpp) unless the setting "consoleEnabled" is "false".
class CTolvaneDlg final : public CFCLog::Delegate, public util::WebServer::Delegate {
 public:
  // Command ids (wParam of WM_COMMAND).
  static constexpr int kCmdCancel = 2;  // "退出"
  static constexpr int kCmdClearLog = 1003;
  static constexpr int kCmdOpenDataFolder = 1007;
  static constexpr int kCmdStartStationSoftware = 1008;
  static constexpr int kCmdOpenDownloadWindow = 1009;
  static constexpr int kCmdSyncBaseData = 1010;

  // Posted to the window to destroy it (SIGINT and SIGTERM post it): the
  // destruction steps run, then the message loop ends.
  static constexpr std::int64_t kMsgDestroyWindow = 0x8000 + 1;

  // The lParam of WM_AGENT_NOTIFY that asks the station software to open its
  // download window; the echo.
  static constexpr std::int64_t kAgentOpenDownloadWindow = 12;
  static constexpr std::int64_t kAgentEcho = 11;

  CTolvaneDlg() = default;
  ~CTolvaneDlg() override;
  CTolvaneDlg(const CTolvaneDlg&) = delete;
  CTolvaneDlg& operator=(const CTolvaneDlg&) = delete;

  // Creates the window and runs the dialog initialisation. False when the
  // window cannot be created.
  bool create();
  platform::WindowHandle handle() const { return window_ ? window_->handle() : 0; }

  // The message loop: until the window has been destroyed.
  void runMessageLoop();
  // Handles the messages waiting now; true once the loop should end (tests).
  bool pumpMessages();

  // One message, as the loop hands it over.
  std::int64_t handleMessage(const platform::WindowMessage& message);

  // The window-destruction steps, then the end of the message loop. Once.
  void destroyWindow();

  // CFCLog::Delegate: the line joins the window's log entries.
  void onLogLine(const std::wstring& time, const std::wstring& tag,
                 const std::wstring& message) override;

  // util::WebServer::Delegate: the control service's routes, on its threads.
  void handleRequest(const httplib::Request& request, httplib::Response& response) override;

  platform::WindowHandle agentWindow() const { return agent_window_; }
  bool awaitingAgentHandle() const { return awaiting_agent_handle_; }
  // The console's stream of log lines.
  util::EventFeed& logFeed() { return log_feed_; }
  bool destroyed() const { return destroyed_; }
  const LogEntries& logEntries() const { return log_entries_; }
  RequestProcessor& requestProcessor() { return request_processor_; }

 private:
  void onInitDialog();
  void startWebServer();
  void updateBaseDataRoute(const httplib::Request& request, httplib::Response& response);
  void openDownloadToolRoute(httplib::Response& response);
  void mockRoute(const httplib::Request& request, httplib::Response& response);
  void consoleRoute(const httplib::Request& request, httplib::Response& response);
  void consoleEventsRoute(httplib::Response& response);
  std::string consoleState();
  void onAgentNotify(std::int64_t lParam);
  void onCommand(int id);
  void startStationSoftware();
  // What startStationSoftware starts: the program the last export recorded
  // in the registry ("wxModel"), WX.exe unless it named wxsyx.exe.
  static std::string stationSoftwareProgram();
  void openDownloadWindow();
  void openDataFolder();
  void clearLogList();
  void onCancel();
  void syncBaseData();
  void onDestroy();

  std::unique_ptr<platform::MessageWindow> window_;
  // Written on the window's thread, read by the control service's threads.
  std::atomic<platform::WindowHandle> agent_window_{0};
  std::atomic<bool> awaiting_agent_handle_{false};
  bool destroyed_ = false;
  std::string start_time_;
  std::string control_address_;  // "http://<address>:<port>" once the service runs
  // Held while the log list and the stream change together, so that a new
  // stream client's backlog and the lines after it neither overlap nor miss
  // a line.
  std::mutex log_list_mutex_;
  LogEntries log_entries_;
  util::EventFeed log_feed_;
  RequestProcessor request_processor_;
  // Last, so that it stops (and no route runs any more) before the processor
  // it uses goes.
  util::WebServer web_server_;
};

#endif  // TOLVANE_HOST_TOLVANE_DLG_H_
