#ifndef TOLVANE_LSCLIENT_TCP_CONNECTION_H_
#define TOLVANE_LSCLIENT_TCP_CONNECTION_H_

#include <array>
#include <asio.hpp>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lsclient/reply_waiter.h"

// One exchange's TCP connection to a local server.
//
// The calling thread connects and sends synchronously; once receiving has
// started, the io_context's worker threads read into the connection and hand
// the bytes to the attached ReplyWaiter. The connection is shared between the
// caller and its pending read, so it lives until both are done with it; every
// use of the socket after receiving has started runs on the connection's
// strand, which is why close() is safe from any thread.
class TcpConnection : public std::enable_shared_from_this<TcpConnection> {
 public:
  // Codes of the socket operation reported with a closing error.
  enum SocketOperation {
    kUnknown = 0,
    kAccept = 1,
    kConnect = 2,
    kSend = 3,
    kReceive = 4,
    kClose = 5
  };

  TcpConnection(asio::io_context& io, std::uint32_t id);
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  std::uint32_t id() const { return id_; }

  // Connects to `address` (numeric or a host name) on `port`; calling thread.
  asio::error_code connect(const std::string& address, int port);
  // Sends the whole frame; calling thread, before or after startReceiving().
  asio::error_code send(const std::vector<std::uint8_t>& frame);

  // Attaches the waiter and starts reading on the worker threads.
  void startReceiving(std::shared_ptr<ReplyWaiter> waiter);
  // Later receive events find no waiter. A read that already holds the
  // waiter keeps it alive until it returns.
  void detachWaiter();
  // Closes the socket; pending reads end without an event.
  void close();

  // The peer as seen right after connecting: empty host and port 0 if the
  // socket could not tell.
  const std::string& remoteHost() const { return remoteHost_; }
  int remotePort() const { return remotePort_; }

 private:
  void readSome();
  void onRead(const asio::error_code& error, std::size_t count);
  std::shared_ptr<ReplyWaiter> waiter();

  const std::uint32_t id_;
  asio::strand<asio::io_context::executor_type> strand_;
  asio::ip::tcp::socket socket_;
  std::string remoteHost_;
  int remotePort_ = 0;

  // Bytes received and not yet taken by the waiter.
  std::vector<std::uint8_t> inbox_;
  std::array<std::uint8_t, 64 * 1024> buffer_;

  std::mutex waiterMutex_;
  std::shared_ptr<ReplyWaiter> waiter_;
};

#endif  // TOLVANE_LSCLIENT_TCP_CONNECTION_H_
