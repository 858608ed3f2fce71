// The control service under hostile input, against the proxy in a process of
// its own: each request is refused clearly or answered, and afterwards the
// proxy still serves, no request file was written, and the log holds neither
// the secret sent nor an oversized line.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "control_service.h"
#include "host/logged_body.h"
#include "raw_connection.h"

namespace {

using control_test::ControlService;
using control_test::Json;
using control_test::RawConnection;
using std::chrono::milliseconds;

// Expected answer bodies. The first is used when the mock body or its type cannot be read, the
// second when the outer body parses but its data is not written, and the third for every
// /updateBaseData case. Each is compared with the proxy's body as parsed JSON.
constexpr const char* kMockParseFailure = R"({"data":["mock参数解析异常"]})";
constexpr const char* kMockWriteFailure = R"({"data":["写入mock数据到本地文件失败"]})";
constexpr const char* kUpdateParseFailure =
    R"({"data":[],"errorMsg":"参数解析异常","success":false})";

// Content-Length is the body's byte count, and Connection: close asks the proxy to close after
// answering, which the test needs when it expects the connection closed.
std::string post(const std::string& path, const std::string& body) {
  return "POST " + path +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Sends the body as chunks of at most 64 KiB, each preceded by its size in hexadecimal, then the
// zero-size last chunk. The 2 MiB case becomes 32 chunks, each with the size line "10000".
std::string postChunked(const std::string& path, const std::string& body) {
  std::string request = "POST " + path +
                        " HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
                        "Connection: close\r\n\r\n";
  constexpr std::size_t kChunk = 64 * 1024;
  for (std::size_t at = 0; at < body.size(); at += kChunk) {
    std::string piece = body.substr(at, kChunk);
    char size[16];
    // A chunk is at most 0x10000 bytes, so its size line is at most "10000\r\n", well within the
    // buffer.
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    request += size + piece + "\r\n";
  }
  return request + "0\r\n\r\n";
}

// A depth of 3 gives "[[[]]]". The cases use 100000 levels, nesting far deeper than any real
// request.
std::string nestedArrays(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// A depth of 2 gives {"a":{"a":1}}: each level is an object whose single member "a" holds the next
// level.
std::string nestedObjects(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\":";
  return text + "1" + std::string(depth, '}');
}

// 200000 header lines of 12 bytes each, about 2.4 MB, with no blank line after them, so the head
// never ends and can only be refused by its size.
std::string headerFlood() {
  std::string request = "POST /mock HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (int i = 0; i < 200000; ++i) request += "X-Flood: 1\r\n";
  return request;
}

// One hostile request and its expected outcome. The name also names the generated test.
struct HostileCase {
  std::string name;
  std::string request;  // sent as it is, on a connection of its own
  std::string status;   // the answer's status line
  std::string answer;   // its body as JSON; "" for none
  std::string secret;   // must not reach the log; "" for none
};

std::vector<HostileCase> hostileCases() {
  // A device id holding CR LF. The longest-line check and the request-file check show whether this
  // line break reached the log or a file.
  Json line_break = {{"deviceId", "00\r\n01"}, {"employeeId", "0001"}, {"password", ""}};
  return {
      {"deep_type_of_mock",
       post("/mock", "{\"type\": " + nestedArrays(100000) + ", \"data\": \"{}\"}"),
       "HTTP/1.1 200 OK", kMockParseFailure, ""},
      {"deep_member_of_update", post("/updateBaseData", "{\"zzz\": " + nestedObjects(100000) + "}"),
       "HTTP/1.1 200 OK", kUpdateParseFailure, ""},
      {"deep_simulated_data",
       post("/mock", Json{{"type", "KT"}, {"data", nestedArrays(100000)}}.dump()),
       "HTTP/1.1 200 OK", kMockWriteFailure, ""},
      {"chunked_2_mib", postChunked("/mock", std::string(2 * 1024 * 1024, ' ')),
       "HTTP/1.1 413 Payload Too Large", "", ""},
      {"header_flood", headerFlood(), "HTTP/1.1 431 Request Header Fields Too Large", "", ""},
      {"token_in_unreadable_body", post("/updateBaseData", R"({"adminToken":"tok-secret-1")"),
       "HTTP/1.1 200 OK", kUpdateParseFailure, "tok-secret-1"},
      {"password_before_trailing_text",
       post(
           "/mock",
           R"({"type":"DL","data":"{\"deviceId\":\"1234567890\",\"employeeId\":\"0001\",\"password\":\"pw-secret-2\"}"} and more)"),
       "HTTP/1.1 200 OK", kMockParseFailure, "pw-secret-2"},
      {"password_as_number",
       post("/mock",
            R"({"type":"DL","data":"{\"deviceId\":\"1234567890\",\"password\":98765432}"})"),
       "HTTP/1.1 200 OK", kMockWriteFailure, "98765432"},
      {"post_without_length",
       "POST /openDownloadTool HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 200 OK", R"({"success":false,"errorMsg":"工具尚未启动"})", ""},
      {"line_break_in_a_field",
       post("/mock", Json{{"type", "DL"}, {"data", line_break.dump()}}.dump()), "HTTP/1.1 200 OK",
       kMockWriteFailure, ""},
  };
}

class HostileRequest : public ControlService, public testing::WithParamInterface<HostileCase> {
 protected:
  std::string logText() {
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "log"))
      text += fileContents(entry.path());
    return text;
  }
};

TEST_P(HostileRequest, IsRefusedOrAnsweredAndTheProxyServesOn) {
  const HostileCase& c = GetParam();
  // The request is sent without ending the connection: an answer that waits
  // for more (a body that never comes) does not arrive.
  RawConnection connection(port_);
  ASSERT_TRUE(connection.connected());
  connection.send(c.request);
  bool closed = false;
  // The proxy has 20 seconds to answer and close. If it only stops sending, closed stays false and
  // the next check fails.
  std::string answer = connection.readAll(std::chrono::seconds(20), &closed);
  EXPECT_TRUE(closed);
  // The status line is everything before the first CR, for example "HTTP/1.1 413 Payload Too
  // Large".
  EXPECT_EQ(answer.substr(0, answer.find('\r')), c.status);
  std::string body = answer.substr(std::min(answer.size(), answer.find("\r\n\r\n") + 4));
  if (c.answer.empty()) {
    EXPECT_EQ(body, "");
  } else {
    // Comparing parsed values ignores spacing and key order. A body that is not JSON parses to a
    // discarded value, so the comparison fails and the raw body is printed.
    EXPECT_EQ(Json::parse(body, nullptr, false), Json::parse(c.answer)) << body;
  }
  // T9.TXT in the run folder's TXT directory must not exist after any of these requests.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "TXT" / "T9.TXT"));

  // A plain ZC mock must still be answered with "ZC   001" as its first data item, which shows the
  // proxy serves on after the hostile request.
  Json served = mock("ZC", Json::object());
  ASSERT_TRUE(served["data"].is_array()) << served.dump();
  EXPECT_EQ(served["data"][0], "ZC   001");

  // The log is every file in the run folder's log directory, joined in directory order.
  std::string log = logText();
  if (!c.secret.empty()) {
    EXPECT_EQ(log.find(c.secret), std::string::npos) << c.secret;
  }
  // Each line runs from at to the next newline, or to the end of the text, and at then steps past
  // that newline.
  std::size_t longest = 0;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = std::min(log.find('\n', at), log.size());
    longest = std::max(longest, end - at);
    at = end + 1;
  }
  // A line may exceed kLoggedBodyBytes only by 256 bytes for the rest of the entry, so an
  // oversized body must have been cut before it was logged.
  EXPECT_LT(longest, kLoggedBodyBytes + 256);
}

// Each case becomes its own test named after its name field, for example the header_flood test of
// Requests/HostileRequest.
INSTANTIATE_TEST_SUITE_P(Requests, HostileRequest, testing::ValuesIn(hostileCases()),
                         [](const auto& info) { return info.param.name; });

// Stalled clients hold nothing but their own connections: with twenty
// clients sending their heads a byte at a time and two hundred connections
// that send nothing, a request is still answered at once, and the stalled
// ones are cut off in their time.
TEST_F(ControlService, SlowAndIdleConnectionsLeaveTheServiceServing) {
  // Two hundred connections that are opened and never sent a byte.
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 200; ++i) {
    idle.push_back(std::make_unique<RawConnection>(port_));
    ASSERT_TRUE(idle.back()->connected());
  }
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 20; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port_));
    // Each head stops inside a header value. The drip thread then adds one byte to each every 200
    // ms, so none reaches the blank line that ends a head.
    slow.back()->send("POST /mock HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ");
  }
  std::atomic<bool> stop{false};
  std::thread drip([&] {
    while (!stop) {
      for (auto& connection : slow) connection->send("a");
      std::this_thread::sleep_for(milliseconds(200));
    }
  });

  httplib::Client client("127.0.0.1", port_);
  // The three-second timeouts bound the normal request, which must be answered inside them while
  // the drip runs.
  client.set_connection_timeout(3, 0);
  client.set_read_timeout(3, 0);
  auto started = std::chrono::steady_clock::now();
  auto result =
      client.Post("/mock", Json{{"type", "ZC"}, {"data", "{}"}}.dump(), "application/json");
  auto took = std::chrono::steady_clock::now() - started;
  stop = true;
  drip.join();
  RecordProperty("normal_request_ms",
                 static_cast<int>(std::chrono::duration_cast<milliseconds>(took).count()));
  ASSERT_TRUE(result);
  EXPECT_EQ(Json::parse(result->body, nullptr, false)["data"][0], "ZC   001");

  // Once the drip stops, each slow connection must be answered 408 and closed within 15 seconds.
  for (auto& connection : slow) {
    bool closed = false;
    std::string answer = connection->readAll(std::chrono::seconds(15), &closed);
    EXPECT_TRUE(closed);
    // rfind from position 0 matches only at the start, so this checks that the answer begins with
    // the 408 status line.
    EXPECT_EQ(answer.rfind("HTTP/1.1 408 Request Timeout\r\n", 0), 0u) << answer;
  }
  // Idle connections get no answer at all, only the close.
  for (auto& connection : idle) {
    bool closed = false;
    EXPECT_EQ(connection->readAll(std::chrono::seconds(15), &closed), "");
    EXPECT_TRUE(closed);
  }
}

}  // namespace
