#ifndef TOLVANE_SIM_LOCALSERVER_FRAME_SERVER_H_
#define TOLVANE_SIM_LOCALSERVER_FRAME_SERVER_H_

#include <asio.hpp>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "answer.h"
#include "busy_meter.h"

// A TCP server speaking the local-server framing: every request frame on a
// connection is handed to the answerer, and its Answer is carried out on the
// same connection. Connections live as long as the peer keeps them open.
class FrameServer {
 public:
  using Answerer = std::function<Answer(const std::string& payload)>;

  explicit FrameServer(Answerer answerer);
  ~FrameServer();  // stops
  FrameServer(const FrameServer&) = delete;
  FrameServer& operator=(const FrameServer&) = delete;

  // Listens on address:port (port 0 picks a free one) and starts serving.
  // False with a message in `error` when the port cannot be had.
  bool start(const std::string& address, int port, std::string& error);
  // The port actually listened on.
  int port() const { return port_; }
  // Stops serving. Connections still open are dropped when the server is
  // destroyed; a stopped server does not start again.
  void stop();

  // The time spent answering: from a request frame read to its answer
  // written, or to the connection's end for an answer that never comes.
  const BusyMeter& busy() const { return busy_; }

 private:
  void accept();

  Answerer answerer_;
  BusyMeter busy_;  // before io_, whose pending sessions close their spans
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  std::vector<std::thread> threads_;
  int port_ = 0;
};

#endif  // TOLVANE_SIM_LOCALSERVER_FRAME_SERVER_H_
