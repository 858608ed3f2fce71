/*
 * Serves the length-prefixed framing over TCP: accept gives each connection a Session on its own
 * strand, which reads a header and payload, asks the answerer for an Answer, carries it out and
 * reads the next frame. Answers go out as pieces, with a delay before the first and a pause
 * between them, paced by the session's timer. The shared BusyMeter counts from a request read
 * until its answer is written or the session ends.
 */
#include "frame_server.h"

#include <array>
#include <memory>

#include "lsclient/frame.h"

namespace {

// Requests from the proxy are small; anything near this is a broken peer.
constexpr std::size_t kMaxRequestPayload = std::size_t{64} << 20;

// One client connection: read a frame, carry out its answer, read the next.
// Handlers hold the session through shared_from_this, so it lives exactly as
// long as an operation is pending on it.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(asio::ip::tcp::socket socket, const FrameServer::Answerer& answerer, BusyMeter& busy)
      : socket_(std::move(socket)),
        timer_(socket_.get_executor()),
        answerer_(answerer),
        busy_(busy) {}
  ~Session() { answered(); }

  void readHeader() {
    asio::async_read(socket_, asio::buffer(header_),
                     [self = shared_from_this()](asio::error_code error, std::size_t) {
                       // On any read error, the peer closing included, no handler keeps the
                       // session, so it is destroyed and its destructor ends any open busy span.
                       if (!error) self->readPayload();
                     });
  }

 private:
  void readPayload() {
    std::uint32_t length = readLengthField(header_.data());
    // The length field counts kLengthFieldOverhead on top of the payload; a field below that, or
    // one announcing more than 64 MiB of payload, drops the connection.
    if (length < kLengthFieldOverhead || length - kLengthFieldOverhead > kMaxRequestPayload) {
      close();
      return;
    }
    payload_.resize(length - kLengthFieldOverhead);
    asio::async_read(socket_, asio::buffer(payload_),
                     [self = shared_from_this()](asio::error_code error, std::size_t) {
                       if (!error) self->answer();
                     });
  }

  void answer() {
    // A silent answer leaves the span open, so a further frame on that connection does not open a
    // second one.
    if (!answering_) busy_.open();
    answering_ = true;
    Answer answer = answerer_(payload_);
    switch (answer.kind) {
      case Answer::Kind::kClose:
        close();
        return;
      case Answer::Kind::kSilent:
        // Busy until the client gives up and closes: this read notices.
        readHeader();
        return;
      case Answer::Kind::kRawHeader: {
        FramePacket packet;
        writeLengthField(packet.header.data(), answer.lengthField);
        // Only the header goes out, so the client sees a length field with no payload behind it.
        pieces_ = {std::string(packet.header.begin(), packet.header.end())};
        break;
      }
      case Answer::Kind::kFrame:
      case Answer::Kind::kSplitFrame: {
        FramePacket packet = FramePacket::fromPayload(answer.payload);
        std::string frame(packet.frame.begin(), packet.frame.end());
        if (answer.kind == Answer::Kind::kFrame) {
          pieces_ = {frame};
        } else {
          // The header itself is cut, and the payload split across the rest.
          std::size_t middle = kFrameHeaderSize + answer.payload.size() / 2;
          // For a 10-byte payload the cuts fall at byte 6 and at kFrameHeaderSize + 5, so the
          // third write holds the last five payload bytes.
          pieces_ = {frame.substr(0, 6), frame.substr(6, middle - 6), frame.substr(middle)};
        }
        break;
      }
    }
    pause_ = answer.pause;
    next_ = 0;
    after(answer.delay, &Session::writeNext);
  }

  void writeNext() {
    if (next_ == pieces_.size()) {
      answered();
      readHeader();
      return;
    }
    asio::async_write(socket_, asio::buffer(pieces_[next_]),
                      [self = shared_from_this()](asio::error_code error, std::size_t) {
                        if (error) return;
                        ++self->next_;
                        // The pause only separates pieces; after the last one writeNext runs at
                        // once to close the span and read the next request.
                        self->after(self->next_ < self->pieces_.size()
                                        ? self->pause_
                                        : std::chrono::milliseconds(0),
                                    &Session::writeNext);
                      });
  }

  void after(std::chrono::milliseconds delay, void (Session::*step)()) {
    if (delay.count() <= 0) {
      (this->*step)();
      return;
    }
    timer_.expires_after(delay);
    timer_.async_wait([self = shared_from_this(), step](asio::error_code error) {
      // The timer uses the socket's strand executor, so one session's steps and I/O handlers never
      // run at once; a cancelled wait skips the step.
      if (!error) ((*self).*step)();
    });
  }

  // The end of the span opened by answer(), if one is open.
  void answered() {
    if (answering_) busy_.close();
    answering_ = false;
  }

  void close() {
    answered();
    asio::error_code ignored;
    // Errors are ignored since the peer may already be gone; closing fails pending operations,
    // whose handlers then release the session.
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
  }

  asio::ip::tcp::socket socket_;
  asio::steady_timer timer_;
  const FrameServer::Answerer& answerer_;
  BusyMeter& busy_;
  bool answering_ = false;
  std::array<std::uint8_t, kFrameHeaderSize> header_{};
  std::string payload_;
  std::vector<std::string> pieces_;
  std::size_t next_ = 0;
  std::chrono::milliseconds pause_{0};
};

}  // namespace

FrameServer::FrameServer(Answerer answerer) : answerer_(std::move(answerer)), acceptor_(io_) {}

FrameServer::~FrameServer() {
  stop();
}

bool FrameServer::start(const std::string& address, int port, std::string& error) {
  try {
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address(address),
                                     static_cast<unsigned short>(port));
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen();
    // With port 0 this reads back the port the system picked.
    port_ = acceptor_.local_endpoint().port();
  } catch (const std::system_error& e) {
    error = e.what();
    asio::error_code ignored;
    acceptor_.close(ignored);
    return false;
  }
  accept();
  // Two threads, so that a fault that delays one answer does not hold up
  // another connection's.
  for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { io_.run(); });
  return true;
}

void FrameServer::accept() {
  acceptor_.async_accept(
      asio::make_strand(io_), [this](asio::error_code error, asio::ip::tcp::socket socket) {
        if (error) return;  // closed by stop()
        std::make_shared<Session>(std::move(socket), answerer_, busy_)->readHeader();
        // Accepting again keeps new connections coming; the chain stops at the first error.
        accept();
      });
}

void FrameServer::stop() {
  io_.stop();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  asio::error_code ignored;
  acceptor_.close(ignored);
}
