#include "platform/message_window.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/crash.h"
#include "platform/program.h"

// Each window is a Unix datagram socket in the abstract namespace named
// "tolvane-window-<handle>". A posted message is 24 bytes (message, wParam,
// lParam as little-endian int64); a sent one adds a fourth field 1 and is
// answered with the 8-byte result to the sender's address.

namespace platform {
namespace {

constexpr std::size_t kPostedSize = 24;
constexpr std::size_t kSentSize = 32;

struct Address {
  sockaddr_un sun{};
  socklen_t length = 0;
};

Address windowAddress(WindowHandle handle) {
  Address a;
  a.sun.sun_family = AF_UNIX;
  std::string name = "tolvane-window-" + std::to_string(handle);
  a.sun.sun_path[0] = '\0';
  std::memcpy(a.sun.sun_path + 1, name.data(), name.size());
  a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return a;
}

void putInt64(unsigned char* out, std::int64_t value) {
  auto u = static_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(u >> (8 * i));
}

std::int64_t getInt64(const unsigned char* in) {
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  return static_cast<std::int64_t>(u);
}

void encode(unsigned char* out, std::int64_t message, std::int64_t wParam, std::int64_t lParam) {
  putInt64(out, message);
  putInt64(out + 8, wParam);
  putInt64(out + 16, lParam);
}

// A datagram socket, closed with its owner.
class Socket {
 public:
  Socket() : fd_(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  Socket& operator=(Socket&&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// A datagram as it arrived, with where a reply to a sent message goes.
struct Arrival {
  WindowMessage message;
  bool sent = false;
  sockaddr_un from{};
  socklen_t from_length = 0;
};

// The system keeps only a handful of datagrams per socket (ten on a default
// Linux), far fewer than a window's queue must hold while a long request
// runs. A receiver thread therefore drains the socket at once into the
// window's own queue, and the message loop works from there.
class PosixMessageWindow final : public MessageWindow {
 public:
  PosixMessageWindow(Socket socket, WindowHandle handle)
      : socket_(std::move(socket)), handle_(handle) {
    receiver_ = std::thread([this] { receive(); });
  }

  ~PosixMessageWindow() override {
    stopping_ = true;
    unsigned char wake[kPostedSize] = {};
    Address self = windowAddress(handle_);
    Socket s;
    ::sendto(s.fd(), wake, sizeof wake, 0, reinterpret_cast<const sockaddr*>(&self.sun),
             self.length);
    receiver_.join();
  }

  WindowHandle handle() const override { return handle_; }

  void run(const Handler& handler) override {
    for (;;) {
      Arrival a;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty(); });
        a = queue_.front();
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
        a = queue_.front();
        queue_.pop_front();
      }
      if (dispatch(a, handler)) return true;
    }
  }

 private:
  void receive() {
    CrashStack crash_stack;
    while (!stopping_) {
      unsigned char buffer[kSentSize + 1];
      Arrival a;
      a.from_length = sizeof a.from;
      ssize_t n = ::recvfrom(socket_.fd(), buffer, sizeof buffer, 0,
                             reinterpret_cast<sockaddr*>(&a.from), &a.from_length);
      if (n < 0 && errno != EINTR) return;
      if (stopping_) return;
      if (n != static_cast<ssize_t>(kPostedSize) && n != static_cast<ssize_t>(kSentSize)) continue;
      a.message = {getInt64(buffer), getInt64(buffer + 8), getInt64(buffer + 16)};
      a.sent = n == static_cast<ssize_t>(kSentSize) && getInt64(buffer + 24) == 1;
      {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= kQueueLimit) continue;  // as a full system queue drops a post
        queue_.push_back(a);
      }
      ready_.notify_one();
    }
  }

  // Handles one message; true when it was WM_QUIT.
  bool dispatch(const Arrival& a, const Handler& handler) {
    bool quit = a.message.message == WM_QUIT;
    std::int64_t result = quit ? 0 : handler(a.message);
    if (a.sent && a.from_length > sizeof(sa_family_t)) {
      unsigned char reply[8];
      putInt64(reply, result);
      ::sendto(socket_.fd(), reply, sizeof reply, MSG_DONTWAIT,
               reinterpret_cast<const sockaddr*>(&a.from), a.from_length);
    }
    return quit;
  }

  static constexpr std::size_t kQueueLimit = 10000;

  const Socket socket_;
  const WindowHandle handle_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Arrival> queue_;
  std::thread receiver_;
};

std::atomic<std::int64_t> g_counter{0};

// Posting needs no address of its own, so one socket serves every thread (and
// the termination signal handler, where sendto is safe to call).
int postingSocket() {
  static const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  return fd;
}

// Where a termination signal posts its message. A target is made whole
// before it is published and never changes or goes away afterwards, so the
// signal handler reads a complete one through one lock-free atomic load.
struct TerminationTarget {
  Address address;
  std::int64_t message = 0;
};
std::atomic<const TerminationTarget*> g_termination{nullptr};
static_assert(std::atomic<const TerminationTarget*>::is_always_lock_free);

// Every target ever published; they stay alive while the handler may read them.
std::mutex g_termination_targets_mutex;
std::deque<TerminationTarget> g_termination_targets;

void onTerminationSignal(int) {
  const TerminationTarget* target = g_termination.load(std::memory_order_acquire);
  if (!target) return;
  int saved = errno;
  unsigned char buffer[kPostedSize];
  encode(buffer, target->message, 0, 0);
  ::sendto(postingSocket(), buffer, sizeof buffer, MSG_DONTWAIT,
           reinterpret_cast<const sockaddr*>(&target->address.sun), target->address.length);
  errno = saved;
}

}  // namespace

std::unique_ptr<MessageWindow> MessageWindow::create() {
  for (int attempt = 0; attempt < 4096; ++attempt) {
    std::int64_t counter = g_counter.fetch_add(1) % 256;
    WindowHandle handle = static_cast<WindowHandle>(processId()) * 256 + counter;
    if (handle <= 0) continue;
    Socket socket;
    if (socket.fd() < 0) return nullptr;
    Address a = windowAddress(handle);
    if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&a.sun), a.length) == 0) {
      return std::make_unique<PosixMessageWindow>(std::move(socket), handle);
    }
    if (errno != EADDRINUSE) return nullptr;
  }
  return nullptr;
}

void MessageWindow::postQuit() const {
  postMessage(handle(), WM_QUIT, 0, 0);
}

bool postMessage(WindowHandle window, std::int64_t message, std::int64_t wParam,
                 std::int64_t lParam) {
  if (window <= 0) return false;
  unsigned char buffer[kPostedSize];
  encode(buffer, message, wParam, lParam);
  Address a = windowAddress(window);
  // A full socket only means the receiver thread is a moment behind; a window
  // that does not exist fails at once.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    ssize_t n = ::sendto(postingSocket(), buffer, sizeof buffer, MSG_DONTWAIT,
                         reinterpret_cast<const sockaddr*>(&a.sun), a.length);
    if (n == static_cast<ssize_t>(sizeof buffer)) return true;
    if (errno != EAGAIN && errno != EINTR) return false;
    ::usleep(1000);
  }
  return false;
}

bool sendMessage(WindowHandle window, std::int64_t message, std::int64_t wParam,
                 std::int64_t lParam, std::int64_t* result, std::chrono::milliseconds timeout) {
  if (window <= 0) return false;
  Socket s;
  if (s.fd() < 0) return false;
  // Autobind gives the reply an address to come back to.
  sockaddr_un self{};
  self.sun_family = AF_UNIX;
  if (::bind(s.fd(), reinterpret_cast<const sockaddr*>(&self), sizeof(sa_family_t)) != 0)
    return false;

  unsigned char buffer[kSentSize];
  encode(buffer, message, wParam, lParam);
  putInt64(buffer + 24, 1);
  Address a = windowAddress(window);
  if (::sendto(s.fd(), buffer, sizeof buffer, 0, reinterpret_cast<const sockaddr*>(&a.sun),
               a.length) != static_cast<ssize_t>(sizeof buffer)) {
    return false;
  }

  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{s.fd(), POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    unsigned char reply[8];
    if (::recv(s.fd(), reply, sizeof reply, 0) == static_cast<ssize_t>(sizeof reply)) {
      if (result) *result = getInt64(reply);
      return true;
    }
  }
}

bool isWindow(WindowHandle window) {
  if (window <= 0) return false;
  Socket s;
  Address a = windowAddress(window);
  return s.fd() >= 0 && ::connect(s.fd(), reinterpret_cast<const sockaddr*>(&a.sun), a.length) == 0;
}

void setForegroundWindow(WindowHandle) {}

void postOnTerminationRequest(WindowHandle window, std::int64_t message) {
  postingSocket();  // created now, not inside the signal handler
  {
    std::lock_guard lock(g_termination_targets_mutex);
    g_termination_targets.push_back(TerminationTarget{windowAddress(window), message});
    g_termination.store(&g_termination_targets.back(), std::memory_order_release);
  }
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace platform
