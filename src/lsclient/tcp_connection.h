#ifndef TOLVANE_LSCLIENT_TCP_CONNECTION_H_
#define TOLVANE_LSCLIENT_TCP_CONNECTION_H_

#include <array>
#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lsclient/reply_waiter.h"

// One exchange's TCP connection to a local server, driven entirely by the
// calling thread: it runs on an io_context that is its own for its lifetime
// (taken from those of ended exchanges), and every handler runs inside one of
// its operations on that thread. Nothing is shared with another thread, so a
// connection needs no lock, and once receive() has returned no event of the
// connection can run again: a reply that comes after the caller gave up
// finds the socket closed.
class TcpConnection {
 public:
  // The socket operation reported with a closing error: only the receive's
  // closing is reported (code 4 of the network component's numbering).
  enum SocketOperation { kReceive = 4 };

  explicit TcpConnection(std::uint32_t id);
  ~TcpConnection();  // closes
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  std::uint32_t id() const { return id_; }

  // Every step ends by the exchange's one deadline: a step still under way
  // then is abandoned with the socket closed.
  using Deadline = std::chrono::steady_clock::time_point;

  // Connects to `address` (numeric or a host name; a name is looked up
  // first, outside the deadline) on `port`; asio::error::timed_out when the
  // deadline comes first.
  asio::error_code connect(const std::string& address, int port, Deadline deadline);
  // Sends the whole frame; asio::error::timed_out when the peer has not taken
  // it all by the deadline.
  asio::error_code send(const std::vector<std::uint8_t>& frame, Deadline deadline);
  // Receives into the waiter until it has an outcome or the deadline passes;
  // returns the outcome (kWaiting after the deadline).
  ReplyWaiter::Outcome receive(ReplyWaiter& waiter, Deadline deadline);
  // Closes the socket, abandoning whatever is still unread.
  void close();

  // The peer as seen right after connecting: empty host and port 0 if the
  // socket could not tell.
  const std::string& remoteHost() const { return remote_host_; }
  int remotePort() const { return remote_port_; }

 private:
  // Runs the context until done() or the deadline; at the deadline closes
  // the socket, whose pending operation then ends here too. False when the
  // deadline came first.
  template <class Done>
  bool runUntil(Deadline deadline, Done done);
  void readSome(ReplyWaiter& waiter);
  void onRead(ReplyWaiter& waiter, const asio::error_code& error, std::size_t count);

  // Hands the context back for reuse once the socket, declared after it, is
  // gone.
  struct ReturnToPool {
    void operator()(asio::io_context* context) const;
  };

  const std::uint32_t id_;
  std::unique_ptr<asio::io_context, ReturnToPool> context_;
  asio::io_context& io_;
  asio::ip::tcp::socket socket_{io_};
  std::string remote_host_;
  int remote_port_ = 0;
  bool closed_ = false;  // set by close(); no read is handled after it

  // Bytes received and not yet taken by the waiter.
  std::vector<std::uint8_t> inbox_;
  std::array<std::uint8_t, 64 * 1024> buffer_;
};

#endif  // TOLVANE_LSCLIENT_TCP_CONNECTION_H_
