#include "host/tolvane_dlg.h"

#include <string>
#include <system_error>

#include "common/log.h"
#include "common/text.h"
#include "exchange/txt_file.h"
#include "host/console_routes.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/settings.h"

CTolvaneDlg::~CTolvaneDlg() {
  // The control service waits for its streams when it stops.
  log_feed_.close();
  if (window_ && !destroyed_) onDestroy();
}

bool CTolvaneDlg::create() {
  window_ = platform::MessageWindow::create();
  if (!window_) return false;
  onInitDialog();
  return true;
}

void CTolvaneDlg::runMessageLoop() {
  if (!window_) return;
  window_->run([this](const platform::WindowMessage& m) { return handleMessage(m); });
}

bool CTolvaneDlg::pumpMessages() {
  if (!window_) return true;
  return window_->pump([this](const platform::WindowMessage& m) { return handleMessage(m); });
}

// Dialog initialisation: the window is created hidden and stays so; the
// delegate, the services and the automatic start of the station software.
void CTolvaneDlg::onInitDialog() {
  start_time_ = localTimeNow();
  CFCLog::instance().setDelegate(this);
  startWebServer();
  request_processor_.start();
  if (platform::readRegistryValue(platform::kInstallationKey, "enableWX") == "true") {
    platform::postMessage(handle(), WM_COMMAND, kCmdStartStationSoftware, 0);
  }
}

void CTolvaneDlg::startWebServer() {
  const platform::ProxySettings settings = platform::readProxySettings();
  util::WebServer::Routes routes = {{"/updateBaseData", "POST"}, {"/openDownloadTool", "POST"}};
  if (settings.mockEnabled) routes.emplace("/mock", "POST");
  if (settings.consoleEnabled) addConsoleRoutes(routes);
  util::WebServer::Options options;
  options.address = settings.httpAddress;
  options.corsOrigins = settings.corsOrigins;
  if (web_server_.start(routes, this, settings.httpPort, options)) {
    const bool ipv6 = settings.httpAddress.find(':') != std::string::npos;
    control_address_ = "http://" +
                       (ipv6 ? "[" + settings.httpAddress + "]" : settings.httpAddress) + ":" +
                       std::to_string(web_server_.port());
    writeLog(kLogSuccess, L"HTTP服务启动成功，port=%d", web_server_.port());
  } else {
    writeLog(kLogError, L"HTTP服务启动失败");
  }
}

std::int64_t CTolvaneDlg::handleMessage(const platform::WindowMessage& message) {
  // What was queued before the destruction is dropped with the window, as the
  // system does: a start of the station software handled now would leave it
  // running after the proxy, with nobody to close it.
  if (destroyed_) return 0;
  switch (message.message) {
    case WM_AGENT_NOTIFY:
      onAgentNotify(message.lParam);
      return 0;
    case WM_COMMAND:
      onCommand(static_cast<int>(message.wParam & 0xFFFF));
      return 0;
    case WM_CLOSE:  // closing the dialog only hides it
      onCancel();
      return 0;
    case kMsgDestroyWindow:
      destroyWindow();
      return 0;
    default:
      return 0;
  }
}

void CTolvaneDlg::onAgentNotify(std::int64_t lParam) {
  if (awaiting_agent_handle_) {
    agent_window_ = lParam;
    awaiting_agent_handle_ = false;
    writeLog(kLogSuccess, L"已收到WM代理的窗口句柄");
    return;
  }
  if (lParam >= 1 && lParam <= 8) {
    const int station = static_cast<int>(lParam);
    writeLog(kLogSuccess, L"收到基站[%d]的请求，并开始处理", station);
    if (request_processor_.process(station)) {
      platform::postMessage(agent_window_, WM_AGENT_NOTIFY, 0, lParam);
      writeLog(kLogSuccess, L"回执基站[%d]的请求成功", station);
    } else {
      writeLog(kLogError, L"回执基站[%d]的请求失败，文件解析异常", station);
    }
    return;
  }
  if (lParam == kAgentEcho) {
    platform::postMessage(agent_window_, WM_AGENT_NOTIFY, 0, kAgentEcho);
  }
  // Everything else (0, 9, 10, 12 and above, negative) is ignored.
}

void CTolvaneDlg::onCommand(int id) {
  switch (id) {
    case kCmdStartStationSoftware:
      return startStationSoftware();
    case kCmdOpenDownloadWindow:
      return openDownloadWindow();
    case kCmdOpenDataFolder:
      return openDataFolder();
    case kCmdClearLog:
      return clearLogList();
    case kCmdCancel:
      return onCancel();
    case kCmdSyncBaseData:
      return syncBaseData();
    default:
      return;
  }
}

std::string CTolvaneDlg::stationSoftwareProgram() {
  const std::string model = platform::readRegistryValue(platform::kInstallationKey, "wxModel");
  return model == "wxsyx.exe" ? "wxsyx.exe" : "WX.exe";
}

void CTolvaneDlg::startStationSoftware() {
  if (platform::startProcess(stationSoftwareProgram() + " " + std::to_string(handle()))) {
    awaiting_agent_handle_ = true;
    writeLog(kLogSuccess, L"启动WX.exe程序成功");
  } else {
    writeLog(kLogError, L"启动WX.exe程序失败");
  }
}

void CTolvaneDlg::openDownloadWindow() {
  if (agent_window_ == 0) {
    writeLog(kLogError, L"打开WX程序的下载界面失败，窗口句柄为空，代理可能尚未启动");
    return;
  }
  platform::sendMessage(agent_window_, WM_AGENT_NOTIFY, 0, kAgentOpenDownloadWindow);
  writeLog(kLogSuccess, L"已成功打开WX程序的下载界面");
  platform::setForegroundWindow(agent_window_);
}

// There is no file browser to show a window here: the folder goes to
// xdg-open when it exists.
void CTolvaneDlg::openDataFolder() {
  const std::filesystem::path folder = txtFolder();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    writeLog(kLogError, L"打开基础数据文件目录失败，目录[%s]不存在", pathToWide(folder));
    return;
  }
  if (!platform::openFolder(folder)) {
    writeLog(kLogError, L"打开基础数据文件目录失败，目录[%s]", pathToWide(folder));
  }
}

void CTolvaneDlg::clearLogList() {
  std::lock_guard lock(log_list_mutex_);
  log_entries_.clear();
  log_feed_.publish(logClearedEvent());
}

// The cancel result of this modeless dialog only hides it, and it is never
// shown: nothing happens, the proxy keeps serving.
void CTolvaneDlg::onCancel() {}

void CTolvaneDlg::syncBaseData() {
  request_processor_.syncBaseData();
}

void CTolvaneDlg::onLogLine(const std::wstring& time, const std::wstring& tag,
                            const std::wstring& message) {
  std::lock_guard lock(log_list_mutex_);
  log_feed_.publish(logLineEvent(log_entries_.add({time, tag, message})));
}

void CTolvaneDlg::destroyWindow() {
  if (!window_ || destroyed_) return;
  onDestroy();
  window_->postQuit();
}

void CTolvaneDlg::onDestroy() {
  destroyed_ = true;
  if (platform::WindowHandle agent = agent_window_.exchange(0); agent != 0) {
    platform::postMessage(agent, WM_CLOSE, 0, 0);
  }
  request_processor_.stop();
  CFCLog::instance().setDelegate(nullptr);
}
