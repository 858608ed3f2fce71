#include "host/tolvane_app.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text.h"
#include "host/cfc_log.h"
#include "host/crash_dump.h"
#include "host/tolvane_dlg.h"
#include "platform/message_window.h"
#include "platform/settings.h"

namespace {

// What is logged while the settings are read (a registry file that is not
// JSON says so once) waits here until the session has begun.
class HeldLines final : public LogSink {
 public:
  void write(int level, std::wstring_view message) override { lines_.emplace_back(level, message); }
  void passTo(LogSink& log) const {
    for (const auto& [level, message] : lines_) log.write(level, message);
  }

 private:
  std::vector<std::pair<int, std::wstring>> lines_;
};

}  // namespace

int TolvaneApp::run() {
  installCrashHandler();
  // The log file is in the configured code page from its first line on, so
  // that a day's file never mixes two encodings.
  HeldLines held;
  LogSink* previous = logSink();
  setLogSink(&held);
  setAnsiCodePage(platform::readProxySettings().ansiCodePage);
  setLogSink(previous);

  CFCLog& log = CFCLog::instance();
  log.init(L"", 31);
  log.beginSession(kLogSession);
  log.log(kLogSuccess, L"**************** rennix start, version=%s *************", kVersion);
  held.passTo(log);

  auto dialog = std::make_unique<CTolvaneDlg>();
  if (!dialog->create()) return 0;
  // The window stays hidden. SIGINT and SIGTERM destroy it, which ends the loop.
  platform::postOnTerminationRequest(dialog->handle(), CTolvaneDlg::kMsgDestroyWindow);
  dialog->runMessageLoop();

  log.endSession(kLogSession);
  removeCrashHandler();
  dialog.reset();
  return 0;
}
