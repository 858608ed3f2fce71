#include "lsclient/tcp_connection.h"

#include "common/log.h"

TcpConnection::TcpConnection(asio::io_context& io, std::uint32_t id)
    : id_(id), strand_(asio::make_strand(io)), socket_(strand_) {}

asio::error_code TcpConnection::connect(const std::string& address, int port) {
  asio::error_code error;
  asio::ip::tcp::resolver resolver(socket_.get_executor());
  auto endpoints = resolver.resolve(address, std::to_string(port),
                                    asio::ip::resolver_base::numeric_service, error);
  if (error) return error;
  asio::connect(socket_, endpoints, error);
  if (error) return error;
  asio::error_code ignored;
  asio::ip::tcp::endpoint peer = socket_.remote_endpoint(ignored);
  if (!ignored) {
    remoteHost_ = peer.address().to_string();
    remotePort_ = peer.port();
  }
  return error;
}

asio::error_code TcpConnection::send(const std::vector<std::uint8_t>& frame) {
  asio::error_code error;
  asio::write(socket_, asio::buffer(frame), error);
  return error;
}

void TcpConnection::startReceiving(std::shared_ptr<ReplyWaiter> waiter) {
  {
    std::lock_guard lock(waiterMutex_);
    waiter_ = std::move(waiter);
  }
  asio::dispatch(strand_, [self = shared_from_this()] { self->readSome(); });
}

void TcpConnection::detachWaiter() {
  std::lock_guard lock(waiterMutex_);
  waiter_.reset();
}

void TcpConnection::close() {
  asio::post(strand_, [self = shared_from_this()] {
    asio::error_code ignored;
    self->socket_.close(ignored);
  });
}

std::shared_ptr<ReplyWaiter> TcpConnection::waiter() {
  std::lock_guard lock(waiterMutex_);
  return waiter_;
}

void TcpConnection::readSome() {
  socket_.async_read_some(
      asio::buffer(buffer_),
      [self = shared_from_this()](const asio::error_code& error, std::size_t count) {
        self->onRead(error, count);
      });
}

void TcpConnection::onRead(const asio::error_code& error, std::size_t count) {
  if (error == asio::error::operation_aborted) return;  // closed by us
  std::shared_ptr<ReplyWaiter> waiter = this->waiter();
  if (error) {
    // A graceful close by the peer is not an error; a reset is.
    if (error != asio::error::eof) {
      writeLog(kLogError,
               L"TcpAgent OnClose exception, dwConnID=%d; EnSocketOperation=%d; errorCode=%d", id_,
               static_cast<int>(kReceive), error.value());
    }
    if (waiter) waiter->finish(ReplyWaiter::Outcome::kPeerClosed);
    return;
  }
  inbox_.insert(inbox_.end(), buffer_.begin(),
                buffer_.begin() + static_cast<std::ptrdiff_t>(count));
  if (!waiter) {
    // A late answer after the caller gave up: nothing waits for it any more.
    writeLog(kLogError, L"TcpAgent OnReceive GetConnectionExtra exception, dwConnID=%d", id_);
    return;
  }
  ReplyWaiter::Outcome outcome = waiter->take(inbox_);
  if (outcome == ReplyWaiter::Outcome::kBrokenFrame) {
    asio::error_code ignored;
    socket_.close(ignored);
    return;
  }
  if (outcome == ReplyWaiter::Outcome::kWaiting) readSome();
}
