#include "lsclient/tcp_connection.h"

#include <mutex>

#include "common/log.h"

namespace {

// The contexts of ended exchanges, for later ones to reuse: making one costs
// several system calls, more than the rest of an exchange's set-up. They are
// not kept per thread, because with the Windows toolchain's runtime a
// thread_local object's destructor runs after the thread's storage is freed.
class ContextPool {
 public:
  asio::io_context* take() {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        asio::io_context* context = idle_.back().release();
        idle_.pop_back();
        return context;
      }
    }
    return new asio::io_context(1);
  }
  void give(asio::io_context* context) {
    std::lock_guard lock(mutex_);
    idle_.emplace_back(context);
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<asio::io_context>> idle_;
};

// Never destroyed: a connection that ends while the process exits still has
// somewhere to put its context.
ContextPool& contextPool() {
  static ContextPool* pool = new ContextPool;
  return *pool;
}

}  // namespace

void TcpConnection::ReturnToPool::operator()(asio::io_context* context) const {
  contextPool().give(context);
}

TcpConnection::TcpConnection(std::uint32_t id)
    : id_(id), context_(contextPool().take()), io_(*context_) {}

TcpConnection::~TcpConnection() {
  close();
}

template <class Done>
bool TcpConnection::runUntil(Deadline deadline, Done done) {
  // The context stopped when it last ran out of work, so it is restarted.
  // It then returns as soon as nothing is pending, or at the deadline.
  io_.restart();
  io_.run_until(deadline);
  if (done()) return true;
  close();
  return false;
}

asio::error_code TcpConnection::connect(const std::string& address, int port, Deadline deadline) {
  asio::error_code error;
  bool done = false;
  auto finish = [&](const asio::error_code& result) {
    error = result;
    done = true;
  };
  auto portNumber = static_cast<unsigned short>(port);
  // The master is nearly always named by its address; the resolver is kept
  // for host names, since it costs an interface scan on every call.
  asio::ip::address numeric = asio::ip::make_address(address, error);
  if (!error) {
    socket_.async_connect(asio::ip::tcp::endpoint(numeric, portNumber), finish);
  } else {
    asio::ip::tcp::resolver resolver(io_);
    auto endpoints = resolver.resolve(address, std::to_string(port),
                                      asio::ip::resolver_base::numeric_service, error);
    if (error) return error;
    asio::async_connect(
        socket_, endpoints,
        [&](const asio::error_code& result, const asio::ip::tcp::endpoint&) { finish(result); });
  }
  // The system's own connect time-out is minutes long where no host answers.
  if (!runUntil(deadline, [&] { return done; })) return asio::error::timed_out;
  if (error) return error;
  asio::error_code ignored;
  asio::ip::tcp::endpoint peer = socket_.remote_endpoint(ignored);
  if (!ignored) {
    remote_host_ = peer.address().to_string();
    remote_port_ = peer.port();
  }
  return error;
}

asio::error_code TcpConnection::send(const std::vector<std::uint8_t>& frame, Deadline deadline) {
  asio::error_code error;
  bool done = false;
  asio::async_write(socket_, asio::buffer(frame), [&](const asio::error_code& result, std::size_t) {
    error = result;
    done = true;
  });
  if (!runUntil(deadline, [&] { return done; })) return asio::error::timed_out;
  return error;
}

ReplyWaiter::Outcome TcpConnection::receive(ReplyWaiter& waiter, Deadline deadline) {
  readSome(waiter);
  runUntil(deadline, [&] { return waiter.outcome() != ReplyWaiter::Outcome::kWaiting; });
  return waiter.outcome();
}

void TcpConnection::close() {
  closed_ = true;
  asio::error_code ignored;
  socket_.close(ignored);
  // Lets the cancelled read end here, while the waiter it refers to lives,
  // and leaves the context with no work for its next user. Run, not poll:
  // on Windows the cancellation arrives through the completion port a moment
  // after the close.
  io_.restart();
  io_.run();
}

void TcpConnection::readSome(ReplyWaiter& waiter) {
  socket_.async_read_some(asio::buffer(buffer_),
                          [this, &waiter](const asio::error_code& error, std::size_t count) {
                            onRead(waiter, error, count);
                          });
}

void TcpConnection::onRead(ReplyWaiter& waiter, const asio::error_code& error, std::size_t count) {
  // Closed by us. What the system reports for the cancelled read differs
  // (Wine, for one, reports a code of its own rather than "aborted"), so the
  // connection's own word counts; a reply that slipped in before the close
  // is abandoned with it.
  if (closed_ || error == asio::error::operation_aborted) return;
  if (error) {
    // A graceful close by the peer is not an error; a reset is.
    if (error != asio::error::eof) {
      writeLog(kLogError,
               L"TcpAgent OnClose exception, dwConnID=%d; EnSocketOperation=%d; errorCode=%d", id_,
               static_cast<int>(kReceive), error.value());
    }
    waiter.finish(ReplyWaiter::Outcome::kPeerClosed);
    return;
  }
  inbox_.insert(inbox_.end(), buffer_.begin(),
                buffer_.begin() + static_cast<std::ptrdiff_t>(count));
  if (waiter.take(inbox_) == ReplyWaiter::Outcome::kWaiting) readSome(waiter);
}
