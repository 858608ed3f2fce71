// The other process of the window tests. Started with the test's window
// handle, it announces its own window there, echoes every WM_AGENT_NOTIFY
// with lParam + 100, answers the sent message 1281 with lParam * 2, and ends
// on WM_CLOSE.
#include <cstdlib>
#include <string>

#include "platform/message_window.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  platform::WindowHandle test = std::stoll(argv[1]);
  auto window = platform::MessageWindow::create();
  if (!window) return 3;
  platform::postMessage(test, WM_AGENT_NOTIFY, 0, window->handle());
  window->run([&](const platform::WindowMessage& m) -> std::int64_t {
    if (m.message == WM_AGENT_NOTIFY) {
      platform::postMessage(test, WM_AGENT_NOTIFY, 0, m.lParam + 100);
    } else if (m.message == 1281) {
      return m.lParam * 2;
    } else if (m.message == WM_CLOSE) {
      window->postQuit();
    }
    return 0;
  });
  return 0;
}
