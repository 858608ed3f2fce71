#include "host/tolvane_app.h"

#include <memory>

#include "common/text.h"
#include "host/cfc_log.h"
#include "host/crash_dump.h"
#include "host/tolvane_dlg.h"
#include "platform/message_window.h"
#include "platform/settings.h"

int TolvaneApp::run() {
  installCrashHandler();
  CFCLog& log = CFCLog::instance();
  log.init(L"", 31);
  log.beginSession(kLogSession);
  log.log(kLogSuccess, L"**************** rennix start, version=%s *************", kVersion);
  setAnsiCodePage(platform::readProxySettings().ansiCodePage);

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
