/*
 * Runs util::WebServer with a delegate that counts its calls and echoes path and body as JSON. The
 * tests check what the server answers on its own before any call reaches the delegate:
 * cross-origin headers, OPTIONS, refused callers, unknown routes, oversized bodies and a port in
 * use. The Guarded fixture starts it with short request and idle times and room for four
 * connections. It then sends raw chunked bodies, bodiless POSTs, slow and idle connections and
 * flooded heads. The call counter shows whether a request got past the server.
 */
#include "control/web_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "raw_connection.h"

namespace {

using control_test::RawConnection;
using std::chrono::milliseconds;

class Echo : public util::WebServer::Delegate {
 public:
  // Echoes the body without escaping, so quotes in it appear raw inside the JSON. The tests
  // compare this text, not parsed JSON.
  void handleRequest(const httplib::Request& request, httplib::Response& response) override {
    ++calls;
    response.set_content("{\"path\":\"" + request.path + "\",\"body\":\"" + request.body + "\"}",
                         "application/json");
  }
  std::atomic<int> calls{0};
};

// The path and method pairs the server serves. Other paths and methods are answered by the server
// itself.
const util::WebServer::Routes kRoutes = {
    {"/updateBaseData", "POST"}, {"/openDownloadTool", "POST"}, {"/mock", "POST"}};

class Service : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system choose a free port, which port() reports afterwards.
    ASSERT_TRUE(server_.start(kRoutes, &echo_, 0));
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_.port());
  }
  Echo echo_;
  util::WebServer server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(Service, PostReachesTheDelegateWithCrossOriginHeaders) {
  auto result = client_->Post("/mock", {{"Origin", "http://localhost:3000"}}, "{\"type\":\"DL\"}",
                              "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->body, "{\"path\":\"/mock\",\"body\":\"{\"type\":\"DL\"}\"}");
  // A loopback Origin is echoed back, and the allow headers are fixed lists.
  EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), "http://localhost:3000");
  EXPECT_EQ(result->get_header_value("Allow"), "GET, POST, HEAD, OPTIONS");
  EXPECT_EQ(result->get_header_value("Access-Control-Allow-Headers"),
            "X-Requested-With, Content-Type, Accept, Origin, Authorization");
  EXPECT_EQ(result->get_header_value("Access-Control-Allow-Methods"), "OPTIONS, GET, POST, HEAD");
  EXPECT_EQ(echo_.calls, 1);
}

TEST_F(Service, PostWithoutOriginIsServed) {
  auto result = client_->Post("/openDownloadTool", "", "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  // Without an Origin no Access-Control-Allow-Origin header is sent; get_header_value yields ""
  // for a header that is absent.
  EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), "");
  EXPECT_EQ(echo_.calls, 1);
}

TEST_F(Service, OptionsAnswerWithHeadersOnly) {
  auto result = client_->Options("/mock", {{"Origin", "http://127.0.0.1:8080"}});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->body, "");
  EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8080");
  EXPECT_EQ(result->get_header_value("Access-Control-Allow-Methods"), "OPTIONS, GET, POST, HEAD");

  // OPTIONS * asks about the server as a whole. It is answered with Allow but no cross-origin
  // header, and neither OPTIONS request reaches the delegate.
  auto star = client_->Options("*");
  ASSERT_TRUE(star);
  EXPECT_EQ(star->get_header_value("Allow"), "GET, POST, HEAD, OPTIONS");
  EXPECT_FALSE(star->has_header("Access-Control-Allow-Origin"));
  EXPECT_EQ(echo_.calls, 0);
}

TEST_F(Service, ForeignCallersAreRefusedBeforeTheDelegate) {
  auto origin =
      client_->Post("/mock", {{"Origin", "http://evil.example"}}, "{}", "application/json");
  ASSERT_TRUE(origin);
  EXPECT_EQ(origin->status, 403);
  EXPECT_FALSE(origin->has_header("Access-Control-Allow-Origin"));

  // A foreign Host is refused even without an Origin, as in the caller tables.
  auto host = client_->Post("/mock", {{"Host", "rebound.example"}}, "{}", "application/json");
  ASSERT_TRUE(host);
  EXPECT_EQ(host->status, 403);
  EXPECT_EQ(echo_.calls, 0);
}

TEST_F(Service, UnknownRoutesAndOversizedBodiesAreAnsweredByTheServer) {
  auto unknown = client_->Post("/other", "{}", "application/json");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  // GET on a route served only by POST is answered 404.
  auto get = client_->Get("/mock");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 404);
  // One byte over 1 MiB is refused with 413 before the delegate runs.
  auto big = client_->Post("/mock", std::string(1024 * 1024 + 1, 'x'), "application/json");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  EXPECT_EQ(echo_.calls, 0);
}

// Of these three routes, only /mock carries cross-origin headers, even on a preflight to
// /command/1003. The other two are still served with 200.
TEST(WebServer, OnlyTheFrontEndsRoutesCarryCrossOriginHeaders) {
  Echo echo;
  util::WebServer server;
  ASSERT_TRUE(
      server.start({{"/mock", "POST"}, {"/command/1003", "POST"}, {"/state", "GET"}}, &echo, 0));
  httplib::Client client("127.0.0.1", server.port());
  const httplib::Headers origin = {{"Origin", "http://localhost:3000"}};
  auto mock = client.Post("/mock", origin, "", "text/plain");
  ASSERT_TRUE(mock);
  EXPECT_EQ(mock->get_header_value("Access-Control-Allow-Origin"), "http://localhost:3000");
  auto command = client.Post("/command/1003", origin, "", "text/plain");
  auto state = client.Get("/state", origin);
  ASSERT_TRUE(command && state);
  for (const httplib::Result* other : {&command, &state}) {
    EXPECT_EQ((*other)->status, 200);
    EXPECT_FALSE((*other)->has_header("Access-Control-Allow-Origin"));
    EXPECT_FALSE((*other)->has_header("Access-Control-Allow-Methods"));
  }
  auto preflight = client.Options("/command/1003", origin);
  ASSERT_TRUE(preflight);
  EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));
}

// A port already taken by another server makes start return false.
TEST(WebServer, APortInUseIsReportedByStart) {
  Echo echo;
  util::WebServer first;
  ASSERT_TRUE(first.start(kRoutes, &echo, 0));
  util::WebServer second;
  EXPECT_FALSE(second.start(kRoutes, &echo, first.port()));
}

// A route missing from this server's table is answered 404.
TEST(WebServer, ARouteLeftOutOfTheTableIsNotServed) {
  Echo echo;
  util::WebServer server;
  ASSERT_TRUE(server.start({{"/updateBaseData", "POST"}}, &echo, 0));
  httplib::Client client("127.0.0.1", server.port());
  auto mock = client.Post("/mock", "{}", "application/json");
  ASSERT_TRUE(mock);
  EXPECT_EQ(mock->status, 404);
}

// The service with short times, so that stalled clients show in a moment.
class Guarded : public ::testing::Test {
 protected:
  // A request must arrive within 600 ms, and a connection that sends nothing is closed after 300
  // ms. At most four connections are held open.
  void SetUp() override {
    util::WebServer::Options options;
    options.requestTime = milliseconds(600);
    options.idleTime = milliseconds(300);
    options.maxConnections = 4;
    ASSERT_TRUE(server_.start(kRoutes, &echo_, 0, options));
  }

  std::string statusLineOf(const std::string& answer) {
    return answer.substr(0, answer.find('\r'));
  }

  Echo echo_;
  util::WebServer server_;
};

TEST_F(Guarded, EveryWayOfSendingABodyIsHeldToTheLimit) {
  std::string chunked =
      "POST /mock HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Each chunk is 0x100000 bytes, so two of them make 2 MiB, past the 1 MiB body that is refused
  // above.
  std::string chunk = "100000\r\n" + std::string(0x100000, 'x') + "\r\n";
  std::string answer =
      RawConnection(server_.port()).exchange(chunked + chunk + chunk + "0\r\n\r\n");
  EXPECT_EQ(statusLineOf(answer), "HTTP/1.1 413 Payload Too Large");

  std::string small =
      "POST /mock HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
      "Connection: close\r\n\r\n4\r\n{}{}\r\n0\r\n\r\n";
  // A chunked body of 4 bytes is decoded and reaches the delegate as {}{}.
  answer = RawConnection(server_.port()).exchange(small);
  EXPECT_EQ(statusLineOf(answer), "HTTP/1.1 200 OK");
  EXPECT_NE(answer.find("\"body\":\"{}{}\""), std::string::npos) << answer;
  EXPECT_EQ(echo_.calls, 1);
}

TEST_F(Guarded, APostWithoutLengthIsAnsweredAtOnceWithAnEmptyBody) {
  RawConnection connection(server_.port());
  connection.send("POST /openDownloadTool HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  // Well before the request time runs out, with the connection still open.
  std::string answer = connection.readAll(milliseconds(250));
  EXPECT_EQ(statusLineOf(answer), "HTTP/1.1 200 OK");
  EXPECT_NE(answer.find("\"body\":\"\""), std::string::npos) << answer;
}

// The head never ends, with one byte every 100 ms. That keeps within the 300 ms idle time, so the
// server does not close silently. Only the 600 ms request time runs out, and the server answers
// 408 and closes.
TEST_F(Guarded, ARequestThatComesTooSlowlyIsCutOffAtItsDeadline) {
  RawConnection slow(server_.port());
  bool closed = false;
  std::string answer;
  slow.send("POST /mock HTTP/1.1\r\n");
  for (int i = 0; i < 20 && !closed; ++i) {  // a byte every 100 ms, for up to 2 s
    slow.send("X");
    answer += slow.readAll(milliseconds(100), &closed);
  }
  EXPECT_TRUE(closed);
  EXPECT_EQ(statusLineOf(answer), "HTTP/1.1 408 Request Timeout");
  EXPECT_EQ(echo_.calls, 0);
}

TEST_F(Guarded, IdleConnectionsAreClosedAndThoseOverTheLimitTurnedAway) {
  std::vector<std::unique_ptr<RawConnection>> idle;
  // The four silent connections fill maxConnections, so the fifth is answered 503 and closed at
  // once.
  for (int i = 0; i < 4; ++i) idle.push_back(std::make_unique<RawConnection>(server_.port()));
  bool closed = false;
  std::string answer = RawConnection(server_.port()).readAll(milliseconds(200), &closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(statusLineOf(answer), "HTTP/1.1 503 Service Unavailable");

  // After the 300 ms idle time the four are closed with no answer. The room they free lets a
  // normal request through.
  for (auto& connection : idle) {
    EXPECT_EQ(connection->readAll(milliseconds(2000), &closed), "");
    EXPECT_TRUE(closed);
  }
  httplib::Client client("127.0.0.1", server_.port());
  auto served = client.Post("/mock", "{}", "application/json");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
}

TEST_F(Guarded, OversizedHeadsAreRefused) {
  std::string flood = "POST /mock HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  // 100000 lines of 12 bytes exceed the head size.
  for (int i = 0; i < 100000; ++i) flood += "X-Flood: 1\r\n";
  EXPECT_EQ(statusLineOf(RawConnection(server_.port()).exchange(flood)),
            "HTTP/1.1 431 Request Header Fields Too Large");
  std::string many = "POST /mock HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  // 101 headers besides Host, only about a kilobyte of head, exceed the header count. Both ways of
  // crossing a limit give 431 without reaching the delegate.
  for (int i = 0; i < 101; ++i) many += "X-" + std::to_string(i) + ": 1\r\n";
  EXPECT_EQ(statusLineOf(RawConnection(server_.port()).exchange(many + "\r\n")),
            "HTTP/1.1 431 Request Header Fields Too Large");
  EXPECT_EQ(echo_.calls, 0);
}

}  // namespace
