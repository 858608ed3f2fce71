#include "control/web_server.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

class Echo : public util::WebServer::Delegate {
 public:
  void handleRequest(const httplib::Request& request, httplib::Response& response) override {
    ++calls;
    response.set_content("{\"path\":\"" + request.path + "\",\"body\":\"" + request.body + "\"}",
                         "application/json");
  }
  std::atomic<int> calls{0};
};

const util::WebServer::Routes kRoutes = {
    {"/updateBaseData", "POST"}, {"/openDownloadTool", "POST"}, {"/mock", "POST"}};

class Service : public ::testing::Test {
 protected:
  void SetUp() override {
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

  auto host = client_->Post("/mock", {{"Host", "rebound.example"}}, "{}", "application/json");
  ASSERT_TRUE(host);
  EXPECT_EQ(host->status, 403);
  EXPECT_EQ(echo_.calls, 0);
}

TEST_F(Service, UnknownRoutesAndOversizedBodiesAreAnsweredByTheServer) {
  auto unknown = client_->Post("/other", "{}", "application/json");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  auto get = client_->Get("/mock");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 404);
  auto big = client_->Post("/mock", std::string(1024 * 1024 + 1, 'x'), "application/json");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  EXPECT_EQ(echo_.calls, 0);
}

TEST(WebServer, APortInUseIsReportedByStart) {
  Echo echo;
  util::WebServer first;
  ASSERT_TRUE(first.start(kRoutes, &echo, 0));
  util::WebServer second;
  EXPECT_FALSE(second.start(kRoutes, &echo, first.port()));
}

TEST(WebServer, ARouteLeftOutOfTheTableIsNotServed) {
  Echo echo;
  util::WebServer server;
  ASSERT_TRUE(server.start({{"/updateBaseData", "POST"}}, &echo, 0));
  httplib::Client client("127.0.0.1", server.port());
  auto mock = client.Post("/mock", "{}", "application/json");
  ASSERT_TRUE(mock);
  EXPECT_EQ(mock->status, 404);
}

}  // namespace
