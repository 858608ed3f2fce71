#ifndef TOLVANE_CONTROL_REQUEST_FRAMING_H_
#define TOLVANE_CONTROL_REQUEST_FRAMING_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace util {

struct RequestLimits {
  // The request line and header lines with their line ends, the blank line
  // after them included; the trailer lines of a chunked body count apart.
  std::size_t maxHeadBytes = 16 * 1024;
  std::size_t maxHeaders = 100;
  // The body as the handler gets it (a chunked body decoded).
  std::size_t maxBodyBytes = 1024 * 1024;
};

// The request line's method and the headers of a request, as they arrived.
struct RequestHead {
  std::string method;
  std::vector<std::pair<std::string, std::string>> headers;  // values without outer blanks

  // The first value of a header named `name` (compared without regard to
  // case); null when there is none.
  const std::string* find(std::string_view name) const;
};

// One HTTP/1.1 request taken off a connection as its bytes arrive, and put
// together again in the one form that the HTTP library is then given: the
// request line and the header lines as they came, less "Content-Length",
// "Transfer-Encoding" and "Expect", then "Content-Length" of the body as
// read, the blank line and the body. So the library never reads the socket
// itself, and every way a body can come is held to the same limits:
//  - "Content-Length": the body is that long; more than the limit is
//    refused (413) before any of it is read;
//  - "Transfer-Encoding: chunked": the chunks are decoded, and refused (413)
//    as soon as they would pass the limit; any other transfer coding is not
//    implemented (501);
//  - neither: the body is empty, whatever the method (HTTP/1.1 framing), so
//    a POST without length is answered at once instead of waiting for a body
//    that never comes.
// A head over its limits is refused with 431; a malformed head, a length that
// is not a number, two lengths that differ, both a length and a transfer
// coding, or a broken chunk with 400.
class RequestFraming {
 public:
  enum class Stage { Head, Body, Done, Refused };

  explicit RequestFraming(const RequestLimits& limits);

  // Takes the next bytes of the connection and returns how many belong to
  // this request. Taking stops at the end of the head, so that the head can
  // be judged before the body is read (call again with the rest), and at
  // the end of the request: the bytes after it are the next request's.
  std::size_t feed(std::string_view bytes);

  Stage stage() const { return stage_; }

  // Complete from the end of the head on.
  const RequestHead& head() const { return head_; }

  // The client waits for "100 Continue" before it sends the body.
  bool expectsContinue() const { return expects_continue_; }

  // The status that refuses the request (stage Refused).
  int refusal() const { return refusal_; }

  // The request as the HTTP library is to read it (stage Done); the body is
  // moved into it.
  std::string takeMessage();

 private:
  enum class Chunk { Size, Data, DataEnd, Trailer };

  bool gatherLine(std::string_view bytes, std::size_t& used);
  bool takeHeadLine(std::string_view line);
  bool takeHeaderLine(std::string_view line);
  bool endHead();
  std::size_t feedBody(std::string_view bytes);
  std::size_t feedChunked(std::string_view bytes);
  bool takeChunkLine(std::string_view line);
  bool refuse(int status);

  RequestLimits limits_;
  Stage stage_ = Stage::Head;
  int refusal_ = 0;

  RequestHead head_;
  std::string request_line_;
  std::string kept_lines_;  // the header lines handed on
  std::size_t head_bytes_ = 0;
  std::string line_;  // a line not yet whole

  bool expects_continue_ = false;
  bool chunked_ = false;
  std::uint64_t length_ = 0;  // of a body with "Content-Length"
  Chunk chunk_ = Chunk::Size;
  std::uint64_t chunk_left_ = 0;
  std::size_t trailer_bytes_ = 0;
  std::string body_;
};

}  // namespace util

#endif  // TOLVANE_CONTROL_REQUEST_FRAMING_H_
