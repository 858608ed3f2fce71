#ifndef TOLVANE_CONTROL_CONNECTION_H_
#define TOLVANE_CONTROL_CONNECTION_H_

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <functional>

#include "control/request_framing.h"

namespace util {

struct ConnectionLimits {
  RequestLimits request;
  // From the first byte of a request to its last: the time restarts with
  // nothing that a client sends.
  std::chrono::milliseconds requestTime{5000};
  // For the first byte of a request, the connection's first one included.
  std::chrono::milliseconds idleTime{2000};
  // For the client to take each part of an answer.
  std::chrono::milliseconds sendTime{5000};
  int requestsPerConnection = 100;
};

// Whether a request whose head has arrived may go on; a refused one is
// answered 403 before its body is read.
using AdmitRequest = std::function<bool(const RequestHead& head)>;

// Answers one whole request, read from `stream`, on the connection (the HTTP
// library's own request handling). `closeAfter`: this answer is the
// connection's last; `clientCloses` is set when the client asked for that.
// False when the connection must end.
using AnswerRequest =
    std::function<bool(httplib::Stream& stream, bool closeAfter, bool& clientCloses)>;

// Serves an accepted connection: reads each request whole within its limits
// and hands it to `answer`, until the client closes or asks to, the
// connection stays idle for idleTime, or requestsPerConnection have been
// answered. A request refused while it is read (RequestFraming's statuses,
// 403 from `admit`, 408 when requestTime runs out) is answered with its status
// and ends the connection; what the client still sends is then read and
// dropped for a moment, so that the answer is not lost to a reset. The socket
// stays open for the caller to close.
void serveConnection(std::intptr_t socket, const ConnectionLimits& limits,
                     const AdmitRequest& admit, const AnswerRequest& answer);

// Answers 503 on a connection that is not served at all, at once and
// without reading from it (the caller is the thread that accepts
// connections). The socket stays open.
void turnAway(std::intptr_t socket);

}  // namespace util

#endif  // TOLVANE_CONTROL_CONNECTION_H_
