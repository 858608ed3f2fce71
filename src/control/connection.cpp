#include "control/connection.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/stream_socket.h"

namespace util {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t kReadBytes = 16 * 1024;

// A connection closed with input still unread is reset, and the reset can
// overtake the answer on its way to the client; so after a refusal the rest
// of what comes is read and dropped, for a bounded while.
constexpr milliseconds kLingerTime{1000};
constexpr std::size_t kLingerBytes = 4 * 1024 * 1024;
constexpr milliseconds kRefusalSendTime{1000};

// The request was not read: the client closed, or the connection failed.
constexpr int kGone = -1;

const char* reasonOf(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 408:
      return "Request Timeout";
    case 413:
      return "Payload Too Large";
    case 431:
      return "Request Header Fields Too Large";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

bool sendAll(std::intptr_t socket, std::string_view data, milliseconds limit) {
  while (!data.empty()) {
    if (platform::waitWritable(socket, limit) != platform::SocketWait::Ready) return false;
    long sent = platform::sendSome(socket, data.data(), data.size());
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Appends what arrives within `limit`. Ready when something came.
platform::SocketWait receive(std::intptr_t socket, std::string& into, milliseconds limit) {
  platform::SocketWait wait = platform::waitReadable(socket, limit);
  if (wait != platform::SocketWait::Ready) return wait;
  char buffer[kReadBytes];
  long got = platform::receiveSome(socket, buffer, sizeof buffer);
  if (got <= 0) return platform::SocketWait::Failed;
  into.append(buffer, static_cast<std::size_t>(got));
  return platform::SocketWait::Ready;
}

std::string refusal(int status) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reasonOf(status) +
         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

void refuseRequest(std::intptr_t socket, int status) {
  if (!sendAll(socket, refusal(status), kRefusalSendTime)) return;
  platform::shutdownSending(socket);
  Clock::time_point until = Clock::now() + kLingerTime;
  char dropped[kReadBytes];
  for (std::size_t total = 0; total < kLingerBytes;) {
    auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
    if (left.count() <= 0 || platform::waitReadable(socket, left) != platform::SocketWait::Ready)
      return;
    long got = platform::receiveSome(socket, dropped, sizeof dropped);
    if (got <= 0) return;
    total += static_cast<std::size_t>(got);
  }
}

// The connection as the HTTP library sees it while it answers one request:
// it reads the request as framed here and writes its answer to the socket.
class FramedStream final : public httplib::Stream {
 public:
  FramedStream(std::intptr_t socket, std::string request, milliseconds send_time)
      : socket_(socket), request_(std::move(request)), send_time_(send_time) {}

  bool is_readable() const override { return read_ < request_.size(); }

  bool is_writable() const override {
    return platform::waitWritable(socket_, send_time_) == platform::SocketWait::Ready;
  }

  ssize_t read(char* ptr, size_t size) override {
    std::size_t n = std::min(size, request_.size() - read_);
    std::memcpy(ptr, request_.data() + read_, n);
    read_ += n;
    return static_cast<ssize_t>(n);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    return platform::sendSome(socket_, ptr, size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    platform::peerAddress(socket_, ip, port);
  }

  void get_local_ip_and_port(std::string& ip, int& port) const override {
    platform::localAddress(socket_, ip, port);
  }

  socket_t socket() const override { return static_cast<socket_t>(socket_); }

 private:
  std::intptr_t socket_;
  std::string request_;
  std::size_t read_ = 0;
  milliseconds send_time_;
};

// Reads one request whose first bytes are in `pending` into `message`; the
// bytes after it stay in `pending`. 0, a status that refuses it, or kGone.
int readRequest(std::intptr_t socket, std::string& pending, const ConnectionLimits& limits,
                const AdmitRequest& admit, std::string& message) {
  RequestFraming framing(limits.request);
  Clock::time_point deadline = Clock::now() + limits.requestTime;
  bool admitted = false;
  for (;;) {
    pending.erase(0, framing.feed(pending));
    RequestFraming::Stage stage = framing.stage();
    if (stage == RequestFraming::Stage::Refused) return framing.refusal();
    if (stage != RequestFraming::Stage::Head && !admitted) {
      if (!admit(framing.head())) return 403;
      admitted = true;
      if (framing.expectsContinue() &&
          !sendAll(socket, "HTTP/1.1 100 Continue\r\n\r\n", limits.sendTime)) {
        return kGone;
      }
      continue;  // the body's first bytes may have come with the head
    }
    if (stage == RequestFraming::Stage::Done) {
      message = framing.takeMessage();
      return 0;
    }
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return 408;
    switch (receive(socket, pending, left)) {
      case platform::SocketWait::Ready:
        break;
      case platform::SocketWait::TimedOut:
        return 408;
      case platform::SocketWait::Failed:
        return kGone;
    }
  }
}

}  // namespace

void serveConnection(std::intptr_t socket, const ConnectionLimits& limits,
                     const AdmitRequest& admit, const AnswerRequest& answer) {
  std::string pending;
  for (int answered = 0; answered < limits.requestsPerConnection; ++answered) {
    if (pending.empty() &&
        receive(socket, pending, limits.idleTime) != platform::SocketWait::Ready) {
      return;
    }
    std::string message;
    int refused = readRequest(socket, pending, limits, admit, message);
    if (refused == kGone) return;
    if (refused != 0) return refuseRequest(socket, refused);
    FramedStream stream(socket, std::move(message), limits.sendTime);
    bool last = answered + 1 == limits.requestsPerConnection;
    bool client_closes = false;
    if (!answer(stream, last, client_closes) || client_closes || last) return;
  }
}

void turnAway(std::intptr_t socket) {
  sendAll(socket, refusal(503), milliseconds(0));
}

}  // namespace util
