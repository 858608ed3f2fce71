#ifndef TOLVANE_TESTS_LSCLIENT_SUPPORT_UNACCEPTING_LISTENER_H_
#define TOLVANE_TESTS_LSCLIENT_SUPPORT_UNACCEPTING_LISTENER_H_

#include <asio.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

// A loopback listener that never accepts. As it is, a connect to it completes
// (the system accepts on its behalf) but nothing sent is ever read, so a large
// request stalls once the buffers are full. Filled, its backlog takes no
// further connection, and the system leaves a connect to it unanswered: it
// neither completes nor is refused until the connecting side gives up.
class UnacceptingListener {
 public:
  explicit UnacceptingListener(const std::string& address = "127.0.0.1", int port = 0)
      : acceptor_(io_) {
    endpoint_ = {asio::ip::make_address(address), static_cast<unsigned short>(port)};
    acceptor_.open(endpoint_.protocol());
    acceptor_.bind(endpoint_);
    acceptor_.listen(0);
    endpoint_ = acceptor_.local_endpoint();
  }

  int port() const { return endpoint_.port(); }

  // Connects until a connect stays unanswered; false when every connect was
  // answered, completed or refused, so the backlog never filled.
  bool fill() {
    for (int i = 0; i < 64; ++i) {
      auto socket = std::make_unique<asio::ip::tcp::socket>(io_);
      bool done = false;
      asio::error_code error;
      socket->async_connect(endpoint_, [&](const asio::error_code& result) {
        error = result;
        done = true;
      });
      io_.restart();
      io_.run_for(std::chrono::milliseconds(500));
      if (!done) {
        socket->close();
        io_.restart();
        io_.run();  // the cancelled connect ends while what it refers to lives
        return true;
      }
      if (error) return false;
      fillers_.push_back(std::move(socket));
    }
    return false;
  }

 private:
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  asio::ip::tcp::endpoint endpoint_;
  std::vector<std::unique_ptr<asio::ip::tcp::socket>> fillers_;
};

#endif  // TOLVANE_TESTS_LSCLIENT_SUPPORT_UNACCEPTING_LISTENER_H_
