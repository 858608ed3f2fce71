#ifndef TOLVANE_TESTS_CONTROL_RAW_CONNECTION_H_
#define TOLVANE_TESTS_CONTROL_RAW_CONNECTION_H_

// A client connection to a loopback port that sends bytes as they are, for
// the requests no well-behaved HTTP client sends.

#include <asio.hpp>
#include <chrono>
#include <string>
#include <string_view>

#include "platform/stream_socket.h"

namespace control_test {

class RawConnection {
 public:
  explicit RawConnection(int port) : socket_(io_) {
    socket_.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)},
                    error_);
  }

  bool connected() const { return !error_; }

  // Sends what the service takes; stops quietly when it has closed.
  void send(std::string_view bytes) {
    std::error_code ignored;
    asio::write(socket_, asio::buffer(bytes.data(), bytes.size()), ignored);
  }

  void endSending() {
    std::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  }

  // What arrives until the service closes the connection, or until `limit`
  // has passed without its closing (then `closed` is false).
  std::string readAll(std::chrono::milliseconds limit, bool* closed = nullptr) {
    std::string received;
    auto deadline = std::chrono::steady_clock::now() + limit;
    if (closed) *closed = false;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      auto native = static_cast<std::intptr_t>(socket_.native_handle());
      if (left.count() <= 0 ||
          platform::waitReadable(native, left) != platform::SocketWait::Ready) {
        return received;
      }
      char buffer[16 * 1024];
      std::error_code error;
      std::size_t got = socket_.read_some(asio::buffer(buffer), error);
      if (error) {
        if (closed) *closed = true;
        return received;
      }
      received.append(buffer, got);
    }
  }

  // The whole exchange of one request on a connection of its own.
  std::string exchange(std::string_view request,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    send(request);
    endSending();
    return readAll(limit);
  }

 private:
  asio::io_context io_;
  asio::ip::tcp::socket socket_;
  std::error_code error_;
};

}  // namespace control_test

#endif  // TOLVANE_TESTS_CONTROL_RAW_CONNECTION_H_
