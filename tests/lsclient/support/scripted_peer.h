#ifndef TOLVANE_TESTS_LSCLIENT_SUPPORT_SCRIPTED_PEER_H_
#define TOLVANE_TESTS_LSCLIENT_SUPPORT_SCRIPTED_PEER_H_

#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "lsclient/frame.h"

// A one-connection server that plays raw bytes: it accepts, reads one whole
// request frame (kept for the test), writes each chunk with a pause before
// it, and then closes or keeps the connection open until the client closes.
// For the byte-level cases a real server would never produce.
class ScriptedPeer {
 public:
  struct Script {
    std::vector<std::string> chunks;
    std::chrono::milliseconds pause{30};
    bool closeAfter = false;
    bool resetAfter = false;  // close with a reset instead of a goodbye
  };

  explicit ScriptedPeer(Script script) : script_(std::move(script)), acceptor_(io_) {
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
    acceptor_.open(endpoint.protocol());
    acceptor_.bind(endpoint);
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] { serve(); });
  }
  ~ScriptedPeer() {
    if (!accepted_) {
      // A blocking accept is not woken by closing the acceptor; a connection
      // of our own lets the thread run to its end.
      asio::error_code ignored;
      asio::ip::tcp::socket wake(io_);
      wake.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)},
                   ignored);
    }
    thread_.join();
  }

  int port() const { return port_; }
  // The whole request frame as received; waits until it is in.
  std::string request() { return request_.get_future().get(); }

  // One answer frame as the local server writes it.
  static std::string frame(const std::string& payload) {
    FramePacket packet = FramePacket::fromPayload(payload);
    return std::string(packet.frame.begin(), packet.frame.end());
  }

 private:
  void serve() {
    asio::error_code error;
    asio::ip::tcp::socket socket(io_);
    acceptor_.accept(socket, error);
    accepted_ = true;
    if (error) {
      request_.set_value({});
      return;
    }
    std::string header(kFrameHeaderSize, '\0');
    asio::read(socket, asio::buffer(header), error);
    std::uint32_t length =
        error ? kLengthFieldOverhead
              : readLengthField(reinterpret_cast<const std::uint8_t*>(header.data()));
    std::string payload(length - kLengthFieldOverhead, '\0');
    asio::read(socket, asio::buffer(payload), error);
    request_.set_value(header + payload);
    for (const std::string& chunk : script_.chunks) {
      std::this_thread::sleep_for(script_.pause);
      asio::write(socket, asio::buffer(chunk), error);
    }
    if (script_.resetAfter) {
      // Closed explicitly: closing by destruction would clear the linger.
      socket.set_option(asio::socket_base::linger(true, 0), error);
      socket.close(error);
      return;
    }
    if (script_.closeAfter) return;
    // Keep the connection until the client closes it.
    char byte;
    socket.read_some(asio::buffer(&byte, 1), error);
  }

  Script script_;
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  int port_ = 0;
  std::atomic<bool> accepted_{false};
  std::promise<std::string> request_;
  std::thread thread_;
};

#endif  // TOLVANE_TESTS_LSCLIENT_SUPPORT_SCRIPTED_PEER_H_
