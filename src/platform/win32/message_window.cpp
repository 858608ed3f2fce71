#include "platform/message_window.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "platform/crash.h"
#include "platform/win32/termination_event.h"

// Each MessageWindow is a hidden top-level window; its handle is the HWND as a
// number. A window belongs to the thread that created it, while run() may be
// called from any thread, so every window has a receiver thread of its own
// that owns it and moves arriving messages into the window's queue, from which
// run() and pump() take them (which also spares the system's queue, limited to
// 10000 posts per thread, while a long request is handled).

namespace platform {
namespace {

constexpr wchar_t kClassName[] = L"TolvaneMessageWindow";
constexpr std::size_t kQueueLimit = 10000;

// What a sender waits for; filled on the thread that handles the message.
struct Reply {
  bool done = false;
  std::int64_t result = 0;
};

struct Arrival {
  WindowMessage message;
  std::shared_ptr<Reply> reply;  // only for a sent message
};

// Sent messages below WM_USER are the system's own (creation, activation,
// broadcasts such as WM_QUERYENDSESSION) and keep their default handling;
// WM_CLOSE and WM_COMMAND are the ones other programs send on purpose.
bool isApplicationMessage(UINT message) {
  return message == WM_CLOSE || message == WM_COMMAND || message >= WM_USER;
}

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

bool registerWindowClass() {
  static const bool registered = [] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = windowProcedure;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = kClassName;
    return ::RegisterClassExW(&window_class) != 0;
  }();
  return registered;
}

class Win32MessageWindow final : public MessageWindow {
 public:
  Win32MessageWindow() {
    std::promise<HWND> created;
    std::future<HWND> window = created.get_future();
    receiver_ = std::thread([this, p = std::move(created)]() mutable { receive(p); });
    hwnd_ = window.get();
  }

  ~Win32MessageWindow() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    answered_.notify_all();
    if (hwnd_) ::PostThreadMessageW(receiver_id_, WM_NULL, 0, 0);
    receiver_.join();
  }

  bool created() const { return hwnd_ != nullptr; }

  WindowHandle handle() const override {
    return static_cast<WindowHandle>(reinterpret_cast<std::intptr_t>(hwnd_));
  }

  void run(const Handler& handler) override {
    for (;;) {
      Arrival a;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty(); });
        a = std::move(queue_.front());
        queue_.pop_front();
      }
      if (dispatch(a, handler)) return;
    }
  }

  bool pump(const Handler& handler) override {
    for (;;) {
      Arrival a;
      {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return false;
        a = std::move(queue_.front());
        queue_.pop_front();
      }
      if (dispatch(a, handler)) return true;
    }
  }

  // On the receiver thread, inside the window procedure: the sender is blocked
  // until the handler has answered, so this waits for it too.
  LRESULT arriveSent(UINT message, WPARAM wParam, LPARAM lParam) {
    drainPosted();  // what the sender posted before sending goes first
    auto reply = std::make_shared<Reply>();
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return 0;
      queue_.push_back({toMessage(message, wParam, lParam), reply});
    }
    ready_.notify_one();
    std::unique_lock lock(mutex_);
    answered_.wait(lock, [&] { return reply->done || stopping_; });
    return static_cast<LRESULT>(reply->result);
  }

 private:
  static WindowMessage toMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return {static_cast<std::int64_t>(message), static_cast<std::int64_t>(wParam),
            static_cast<std::int64_t>(lParam)};
  }

  void receive(std::promise<HWND>& created) {
    CrashStack crash_stack;
    receiver_id_ = ::GetCurrentThreadId();
    HWND hwnd = nullptr;
    if (registerWindowClass()) {
      hwnd = ::CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               ::GetModuleHandleW(nullptr), nullptr);
    }
    if (hwnd) ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    created.set_value(hwnd);
    if (!hwnd) return;

    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) != -1) {
      if (msg.hwnd == hwnd) {
        arrivePosted(msg);
      } else if (msg.hwnd == nullptr) {
        if (stopping()) break;
      } else {
        ::DispatchMessageW(&msg);
      }
    }
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    ::DestroyWindow(hwnd);
  }

  void drainPosted() {
    MSG msg;
    while (::PeekMessageW(&msg, hwnd_, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE)) arrivePosted(msg);
  }

  void arrivePosted(const MSG& msg) {
    {
      std::lock_guard lock(mutex_);
      if (queue_.size() >= kQueueLimit) return;  // as a full system queue drops a post
      queue_.push_back({toMessage(msg.message, msg.wParam, msg.lParam), nullptr});
    }
    ready_.notify_one();
  }

  bool stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  // Handles one message; true when it was WM_QUIT.
  bool dispatch(const Arrival& a, const Handler& handler) {
    bool quit = a.message.message == WM_QUIT;
    std::int64_t result = quit ? 0 : handler(a.message);
    if (a.reply) {
      {
        std::lock_guard lock(mutex_);
        a.reply->result = result;
        a.reply->done = true;
      }
      answered_.notify_all();
    }
    return quit;
  }

  HWND hwnd_ = nullptr;
  DWORD receiver_id_ = 0;
  std::thread receiver_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable answered_;
  std::deque<Arrival> queue_;
  bool stopping_ = false;
};

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* window = reinterpret_cast<Win32MessageWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window && isApplicationMessage(message)) return window->arriveSent(message, wParam, lParam);
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND toHwnd(WindowHandle window) {
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(window));
}

std::atomic<WindowHandle> g_termination_window{0};
std::atomic<std::int64_t> g_termination_message{0};

BOOL WINAPI onConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  postMessage(g_termination_window.load(), g_termination_message.load(), 0, 0);
  // Returning from a close event ends the process at once; waiting here gives
  // the window's loop the time the system allows to finish its work.
  if (event == CTRL_CLOSE_EVENT) ::Sleep(INFINITE);
  return TRUE;
}

// Runs on a thread of the system's pool each time the event is set.
VOID CALLBACK onTerminationEvent(PVOID, BOOLEAN) {
  postMessage(g_termination_window.load(), g_termination_message.load(), 0, 0);
}

}  // namespace

std::unique_ptr<MessageWindow> MessageWindow::create() {
  auto window = std::make_unique<Win32MessageWindow>();
  if (!window->created()) return nullptr;
  return window;
}

void MessageWindow::postQuit() const {
  postMessage(handle(), WM_QUIT, 0, 0);
}

bool postMessage(WindowHandle window, std::int64_t message, std::int64_t wParam,
                 std::int64_t lParam) {
  if (window <= 0) return false;
  return ::PostMessageW(toHwnd(window), static_cast<UINT>(message), static_cast<WPARAM>(wParam),
                        static_cast<LPARAM>(lParam)) != 0;
}

bool sendMessage(WindowHandle window, std::int64_t message, std::int64_t wParam,
                 std::int64_t lParam, std::int64_t* result, std::chrono::milliseconds timeout) {
  if (window <= 0) return false;
  DWORD_PTR answer = 0;
  UINT wait = static_cast<UINT>(std::max<std::int64_t>(0, timeout.count()));
  if (!::SendMessageTimeoutW(toHwnd(window), static_cast<UINT>(message),
                             static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam), SMTO_NORMAL,
                             wait, &answer)) {
    return false;
  }
  if (result) *result = static_cast<std::int64_t>(answer);
  return true;
}

bool isWindow(WindowHandle window) {
  return window > 0 && ::IsWindow(toHwnd(window));
}

void setForegroundWindow(WindowHandle window) {
  if (window > 0) ::SetForegroundWindow(toHwnd(window));
}

void postOnTerminationRequest(WindowHandle window, std::int64_t message) {
  g_termination_window = window;
  g_termination_message = message;
  static const bool installed = [] {
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    // The event and its wait last as long as the process.
    HANDLE event = openTerminationEvent(::GetCurrentProcessId());
    HANDLE wait = nullptr;
    return event && ::RegisterWaitForSingleObject(&wait, event, onTerminationEvent, nullptr,
                                                  INFINITE, WT_EXECUTEDEFAULT);
  }();
  (void)installed;
}

}  // namespace platform
