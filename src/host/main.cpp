#include "common/text.h"
#include "host/cfc_log.h"
#include "host/crash_dump.h"
#include "platform/message_window.h"
#include "platform/settings.h"

int main() {
  installCrashHandler();
  CFCLog& log = CFCLog::instance();
  log.init(L"", 31);
  log.beginSession(kLogSession);
  log.log(kLogSuccess, L"**************** rennix start, version=%s *************", L"1.12.0.7120");
  setAnsiCodePage(platform::readProxySettings().ansiCodePage);

  std::unique_ptr<platform::MessageWindow> window = platform::MessageWindow::create();
  if (window) {
    platform::postOnTerminationRequest(window->handle(), platform::WM_QUIT);
    window->run([](const platform::WindowMessage&) -> std::int64_t { return 0; });
  }

  log.endSession(kLogSession);
  removeCrashHandler();
  return 0;
}
