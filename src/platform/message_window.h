#ifndef TOLVANE_PLATFORM_MESSAGE_WINDOW_H_
#define TOLVANE_PLATFORM_MESSAGE_WINDOW_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

// The window messages the proxy and the station software exchange, under
// their system names. The Windows headers define WM_CLOSE and its kin as
// macros of the same values; where those headers come first, the macros stand
// in for these constants, so the names stay outside any namespace.
#ifndef WM_CLOSE
inline constexpr std::int64_t WM_CLOSE = 16;
#endif
#ifndef WM_QUIT
inline constexpr std::int64_t WM_QUIT = 18;
#endif
#ifndef WM_COMMAND
inline constexpr std::int64_t WM_COMMAND = 273;
#endif
// The station software's notification, both ways (WM_USER + 256).
inline constexpr std::int64_t WM_AGENT_NOTIFY = 1280;

namespace platform {

// A window handle: a positive number, unique on the machine while its window
// lives. 0 is "no window".
using WindowHandle = std::int64_t;

struct WindowMessage {
  std::int64_t message = 0;
  std::int64_t wParam = 0;
  std::int64_t lParam = 0;
};

// An invisible window that other threads and processes reach by its handle,
// as the station software reaches the proxy. Messages are handled on the
// thread that calls run(), one to its end before the next, in arrival order.
class MessageWindow {
 public:
  // The handler's result answers a sent message; posted messages drop it.
  using Handler = std::function<std::int64_t(const WindowMessage&)>;

  // Nothing when the window cannot be created.
  static std::unique_ptr<MessageWindow> create();
  virtual ~MessageWindow() = default;

  virtual WindowHandle handle() const = 0;

  // The message loop: handles messages until WM_QUIT arrives (see postQuit).
  virtual void run(const Handler& handler) = 0;

  // Handles the messages already waiting, without blocking; true if one was
  // WM_QUIT. For tests and for loops that interleave other work.
  virtual bool pump(const Handler& handler) = 0;

  // Ends run(): posts WM_QUIT to this window. Thread-safe.
  void postQuit() const;
};

// Queues a message for a window and returns at once. False when no window has
// that handle (the message is dropped, as for a dead window).
bool postMessage(WindowHandle window, std::int64_t message, std::int64_t wParam,
                 std::int64_t lParam);

// Delivers a message and waits until the window has handled it, at most
// `timeout`. Fills `result` with the handler's answer. False when no window
// has that handle or the wait ran out.
bool sendMessage(WindowHandle window, std::int64_t message, std::int64_t wParam,
                 std::int64_t lParam, std::int64_t* result = nullptr,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Whether a window with this handle exists now.
bool isWindow(WindowHandle window);

// Brings a window to the front. Windows here are invisible: nothing happens.
void setForegroundWindow(WindowHandle window);

// On SIGINT or SIGTERM (on Windows: Ctrl-C, Ctrl-Break, console close, or
// the request ChildProcess::requestEnd makes), posts `message` to `window`:
// the way to end a window's loop from outside. Installing again replaces the
// target.
void postOnTerminationRequest(WindowHandle window, std::int64_t message);

}  // namespace platform

#endif  // TOLVANE_PLATFORM_MESSAGE_WINDOW_H_
