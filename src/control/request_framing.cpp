/*
 * Reads an HTTP/1.1 request from bytes as they arrive and rebuilds it as one message with a plain
 * Content-Length, so the HTTP library never frames a body itself. feed moves through stages: head
 * lines are gathered into line_ and checked one at a time, endHead chooses the body's framing, and
 * the body is then taken by length or chunk by chunk, with any trailer read past. A broken rule
 * sets the Refused stage with a status, after which feed takes nothing more. takeMessage joins the
 * request line, the non-framing header lines and a fresh Content-Length over the body.
 */
#include "control/request_framing.h"

#include <algorithm>
#include <charconv>

namespace util {
namespace {

// A chunk-size line: the size in hexadecimal and, rarely, an extension.
constexpr std::size_t kMaxChunkLineBytes = 1024;

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Ends in CR LF and holds no other CR, LF or NUL.
bool isWellFormedLine(std::string_view line) {
  if (line.size() < 2 || line.substr(line.size() - 2) != "\r\n") return false;
  return line.substr(0, line.size() - 2).find_first_of(std::string_view("\r\n\0", 3)) ==
         std::string_view::npos;
}

bool readNumber(std::string_view text, int base, std::uint64_t& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The headers that say how the body comes; the library is given its own.
bool isFramingHeader(std::string_view name) {
  return equalsIgnoringCase(name, "Content-Length") ||
         equalsIgnoringCase(name, "Transfer-Encoding") || equalsIgnoringCase(name, "Expect");
}

}  // namespace

const std::string* RequestHead::find(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return &value;
  }
  return nullptr;
}

RequestFraming::RequestFraming(const RequestLimits& limits) : limits_(limits) {}

std::size_t RequestFraming::feed(std::string_view bytes) {
  std::size_t used = 0;
  while (stage_ == Stage::Head && used < bytes.size()) {
    bool whole = gatherLine(bytes, used);
    // The size is checked before the line is known to be whole, so a head line that never ends is
    // refused once it passes maxHeadBytes instead of growing without bound.
    if (head_bytes_ + line_.size() > limits_.maxHeadBytes) {
      refuse(431);
      break;
    }
    if (!whole) break;
    head_bytes_ += line_.size();
    takeHeadLine(std::exchange(line_, {}));
  }
  // Head bytes and body bytes are never taken in the same call. Once the head ends, feed returns,
  // and the caller feeds the remaining bytes again.
  if (used > 0 || stage_ != Stage::Body) return used;
  return chunked_ ? feedChunked(bytes) : feedBody(bytes);
}

bool RequestFraming::gatherLine(std::string_view bytes, std::size_t& used) {
  std::size_t end = bytes.find('\n', used);
  std::size_t stop = end == std::string_view::npos ? bytes.size() : end + 1;
  line_.append(bytes.substr(used, stop - used));
  used = stop;
  return end != std::string_view::npos;
}

bool RequestFraming::takeHeadLine(std::string_view line) {
  if (!isWellFormedLine(line)) return refuse(400);
  if (request_line_.empty()) {
    std::size_t space = line.find(' ');
    if (space == 0 || space == std::string_view::npos) return refuse(400);
    head_.method = line.substr(0, space);
    request_line_ = line;
    return true;
  }
  if (line == "\r\n") return endHead();
  return takeHeaderLine(line);
}

bool RequestFraming::takeHeaderLine(std::string_view line) {
  if (line.front() == ' ' || line.front() == '\t') return refuse(400);  // obsolete folding
  std::size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return refuse(400);
  std::string_view name = line.substr(0, colon);
  if (name.find_first_of(" \t") != std::string_view::npos) return refuse(400);
  if (head_.headers.size() == limits_.maxHeaders) return refuse(431);
  // The value leaves out the colon and the closing CR LF. For "Host: a\r\n", colon is 4 and size
  // is 9, so the 9-4-3 = 2 bytes " a" are trimmed to "a".
  std::string_view value = trimmed(line.substr(colon + 1, line.size() - colon - 3));
  head_.headers.emplace_back(name, value);
  // Framing headers stay in head_ for admission and for endHead, but they are left out of the
  // rebuilt message, which carries its own Content-Length.
  if (!isFramingHeader(name)) kept_lines_.append(line);
  return true;
}

// Either way of giving a body, not both: a request that names both is read
// one way here and may be read the other way by whatever stands in between.
bool RequestFraming::endHead() {
  std::vector<std::string_view> lengths;
  std::vector<std::string_view> codings;
  for (const auto& [name, value] : head_.headers) {
    if (equalsIgnoringCase(name, "Content-Length")) lengths.push_back(value);
    if (equalsIgnoringCase(name, "Transfer-Encoding")) codings.push_back(value);
  }
  if (!codings.empty()) {
    if (!lengths.empty()) return refuse(400);
    if (codings.size() != 1 || !equalsIgnoringCase(codings.front(), "chunked")) return refuse(501);
    chunked_ = true;
  } else if (!lengths.empty()) {
    bool agree = std::all_of(lengths.begin(), lengths.end(),
                             [&](std::string_view length) { return length == lengths.front(); });
    // Repeated Content-Length headers must be the same text, so "10" and "010" together are
    // refused.
    if (!agree || !readNumber(lengths.front(), 10, length_)) return refuse(400);
    if (length_ > limits_.maxBodyBytes) return refuse(413);
  }
  bool body_follows = chunked_ || length_ > 0;
  const std::string* expect = head_.find("Expect");
  // 100-continue is honoured only when a body follows; a request with Content-Length 0 goes
  // straight to Done.
  expects_continue_ = body_follows && expect && equalsIgnoringCase(*expect, "100-continue");
  stage_ = body_follows ? Stage::Body : Stage::Done;
  return true;
}

std::size_t RequestFraming::feedBody(std::string_view bytes) {
  std::size_t take =
      static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), length_ - body_.size()));
  body_.append(bytes.substr(0, take));
  if (body_.size() == length_) stage_ = Stage::Done;
  return take;
}

std::size_t RequestFraming::feedChunked(std::string_view bytes) {
  std::size_t used = 0;
  while (stage_ == Stage::Body && used < bytes.size()) {
    if (chunk_ == Chunk::Data) {
      std::size_t take =
          static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size() - used, chunk_left_));
      body_.append(bytes.substr(used, take));
      used += take;
      chunk_left_ -= take;
      if (chunk_left_ == 0) chunk_ = Chunk::DataEnd;
      continue;
    }
    bool whole = gatherLine(bytes, used);
    bool trailer = chunk_ == Chunk::Trailer;
    // The trailer shares the head's byte limit. With maxHeadBytes at 8192 and 100 trailer bytes
    // already read, the next trailer line may hold up to 8092 bytes.
    if (line_.size() > (trailer ? limits_.maxHeadBytes - trailer_bytes_ : kMaxChunkLineBytes)) {
      refuse(trailer ? 431 : 400);
      break;
    }
    if (!whole) break;
    takeChunkLine(std::exchange(line_, {}));
  }
  return used;
}

bool RequestFraming::takeChunkLine(std::string_view line) {
  if (!isWellFormedLine(line)) return refuse(400);
  switch (chunk_) {
    case Chunk::DataEnd:
      if (line != "\r\n") return refuse(400);
      chunk_ = Chunk::Size;
      return true;
    case Chunk::Trailer:
      // Trailer fields are read past, not handed on.
      trailer_bytes_ += line.size();
      if (line == "\r\n") stage_ = Stage::Done;
      return true;
    case Chunk::Size:
    case Chunk::Data:
      break;
  }
  std::uint64_t size = 0;
  // The size is the hex text before any ';' extension or the CR, with blanks trimmed, so
  // "1A;x=y\r\n" gives 26.
  if (!readNumber(trimmed(line.substr(0, line.find_first_of(";\r"))), 16, size)) {
    return refuse(400);
  }
  if (size == 0) {
    chunk_ = Chunk::Trailer;
  } else if (size > limits_.maxBodyBytes - body_.size()) {
    return refuse(413);
  } else {
    chunk_left_ = size;
    chunk_ = Chunk::Data;
  }
  return true;
}

bool RequestFraming::refuse(int status) {
  stage_ = Stage::Refused;
  refusal_ = status;
  return false;
}

std::string RequestFraming::takeMessage() {
  // The rebuilt head ends with a Content-Length equal to the body bytes gathered, whether the body
  // came chunked or by length, and the body follows.
  std::string message = request_line_ + kept_lines_;
  message += "Content-Length: " + std::to_string(body_.size()) + "\r\n\r\n";
  message += body_;
  body_ = {};
  return message;
}

}  // namespace util
