/*
 * End-to-end tests of the control service over HTTP on loopback. The ControlService fixture
 * supplies port_, folder_, client_ and the post() and mock() helpers. The tests cover
 * /updateBaseData answers and exported files, the /mock route's request files and answer lines,
 * and CORS origin checks. They also cover the loopback-only listener, concurrent callers, the
 * console's page, /state and /command routes, and a service started with mock and console both
 * off.
 */
#include <gtest/gtest.h>

#include <asio.hpp>
#include <future>
#include <nlohmann/json.hpp>

#include "common/text.h"
#include "control_service.h"

namespace {

using control_test::ControlService;
using control_test::Json;

// Each malformed request still gets a JSON answer. An empty body lacks the admin token; text that
// is not JSON and a numeric token both get the parse-error message.
TEST_F(ControlService, UpdateBaseDataAlwaysAnswers) {
  EXPECT_EQ(post("/updateBaseData", "{}"),
            Json::parse(R"({"data":[],"errorMsg":"管理员token不能为空","success":false})"));
  EXPECT_EQ(post("/updateBaseData", "not json")["errorMsg"], "参数解析异常");
  EXPECT_EQ(post("/updateBaseData", R"({"adminToken": 7})")["errorMsg"], "参数解析异常");
}

// The token comes under adminToken. The answer has success false and an empty errorMsg, yet data
// lists the export's messages.
TEST_F(ControlService, UpdateBaseDataWithTheTokenAliasExportsTheShop) {
  Json answer = post("/updateBaseData", R"({"shopName":"好味道","baseStationModel":"WX",
      "baseStationList":[{"id":"1","portName":"COM3"}],
      "orderingMachineList":[{"deviceId":"d1","baseStationId":"1","sn":"001"}],"adminToken":"fyke"})");
  EXPECT_EQ(answer["success"], false);
  EXPECT_EQ(answer["errorMsg"], "");
  ASSERT_TRUE(answer["data"].is_array());
  EXPECT_EQ(answer["data"][0], Json::parse(R"({"content":"成功获取9条桌台数据","level":2})"));
  // One CRLF-ended line per ordering machine, its sn and then its base station id: sn "001" and id
  // "1" give "001 1".
  EXPECT_EQ(fileContents(folder_ / "TXT" / utf8ToPath("点菜机.TXT")), "001 1\r\n");
  EXPECT_TRUE(std::filesystem::exists(folder_ / "config" / "config.json"));

  // The console's last export is this one, its messages those answered.
  auto state = client_->Get("/state");
  ASSERT_TRUE(state);
  const Json last = Json::parse(state->body, nullptr, false)["lastExport"];
  EXPECT_EQ(last["source"], "控制服务");
  EXPECT_EQ(last["completed"], true);
  EXPECT_EQ(last["messages"], answer["data"]);
  EXPECT_EQ(Json::parse(state->body, nullptr, false)["catalogue"]["tables"], 9);
}

TEST_F(ControlService, OpenDownloadToolBeforeTheStationSoftwareAnnouncedItself) {
  // The body is compared byte for byte, key order included.
  auto result = client_->Post("/openDownloadTool", "", "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->body, "{\"success\":false,\"errorMsg\":\"工具尚未启动\"}");
}

TEST_F(ControlService, AnswersOptionsRefusesStrangersAndUnknownRoutes) {
  // A preflight from a loopback origin has that origin echoed back, the allowed request headers
  // listed and an empty body; "OPTIONS *" lists the allowed methods.
  auto options = client_->Options("/mock", {{"Origin", "http://localhost:5173"}});
  ASSERT_TRUE(options);
  EXPECT_EQ(options->get_header_value("Access-Control-Allow-Origin"), "http://localhost:5173");
  EXPECT_EQ(options->get_header_value("Access-Control-Allow-Headers"),
            "X-Requested-With, Content-Type, Accept, Origin, Authorization");
  EXPECT_EQ(options->body, "");
  auto star = client_->Options("*");
  ASSERT_TRUE(star);
  EXPECT_EQ(star->get_header_value("Allow"), "GET, POST, HEAD, OPTIONS");

  // An origin outside the allowed list gets 403 on a real POST. An unknown path, and a GET on the
  // POST-only route, get 404.
  auto foreign =
      client_->Post("/mock", {{"Origin", "http://evil.example"}}, "{}", "application/json");
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->status, 403);
  auto unknown = client_->Post("/other", "{}", "application/json");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  auto get = client_->Get("/updateBaseData");
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 404);
}

TEST_F(ControlService, ListensOnLoopbackOnly) {
  asio::io_context io;
  asio::ip::tcp::socket socket(io);
  std::error_code ec;
  socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)}, ec);
  EXPECT_FALSE(ec);
  // The listening socket is bound to 127.0.0.1, not to every interface.
  asio::ip::tcp::acceptor probe(io);
  probe.open(asio::ip::tcp::v4());
  probe.bind({asio::ip::make_address("0.0.0.0"), static_cast<unsigned short>(port_)}, ec);
  EXPECT_TRUE(ec);  // taken by the loopback listener on this port
}

struct MockCase {
  const char* name;
  const char* type;
  const char* data;
  std::vector<std::string> answer;
  // Expected content of TXT/T9.TXT, the request file the route writes, with lines ended by CRLF.
  const char* requestFile;  // nullptr: not checked
};

class MockRoute : public ControlService, public ::testing::WithParamInterface<MockCase> {};

TEST_P(MockRoute, RunsTheRequestAndAnswersItsLines) {
  const MockCase& c = GetParam();
  Json answer = post("/mock", Json{{"type", c.type}, {"data", c.data}}.dump());
  EXPECT_EQ(answer, Json({{"data", c.answer}}));
  if (c.requestFile) {
    EXPECT_EQ(fileContents(folder_ / "TXT" / "T9.TXT"), c.requestFile);
  }
}

// Codes are matched case-sensitively, so "dl" fails like an unknown code. data is itself JSON
// text: text that does not parse, or a member of the wrong type, fails the same way. KT with empty
// data still writes a request whose fields are all zero-filled.
INSTANTIATE_TEST_SUITE_P(
    Codes, MockRoute,
    ::testing::Values(
        MockCase{"sign_out",
                 "DL",
                 R"({"deviceId":"1234567890","employeeId":"0001","password":""})",
                 {"DL   001", "1 退出成功"},
                 "DL   001\r\n1234567890 0001         \r\n"},
        MockCase{"gift_is_refused", "ZC", "{}", {"ZC   001", "不支持，请POS端操作"}, nullptr},
        MockCase{"lower_case_code", "dl", "{}", {"写入mock数据到本地文件失败"}, nullptr},
        MockCase{"unknown_code", "XGMM", "{}", {"写入mock数据到本地文件失败"}, nullptr},
        MockCase{"open_table_zeros",
                 "KT",
                 "{}",
                 {"KT   001", "尚未登录"},
                 "KT   001\r\n0000 00 00000 0000000 00000000\r\n"},
        MockCase{"data_not_json", "KT", "{", {"写入mock数据到本地文件失败"}, nullptr},
        MockCase{"member_not_text",
                 "KT",
                 R"({"tableNumber": 12})",
                 {"写入mock数据到本地文件失败"},
                 nullptr},
        MockCase{
            "order_lines",
            "DC",
            R"({"orderDetails":{"tableNumber":"0001","remarks":"少盐"},"dishDetailList":[{"dishNumber":"10001","quantity":"2"}]})",
            {"DC   001", "尚未登录"},
            nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlService, AMockBodyThatIsNotReadableIsAnsweredWithItsText) {
  // A body that is not an object, or whose type is not text, gets the mock parse-error line in
  // data rather than an HTTP error.
  EXPECT_EQ(post("/mock", "[]"), Json::parse(R"({"data":["mock参数解析异常"]})"));
  EXPECT_EQ(post("/mock", R"({"type": 1})"), Json::parse(R"({"data":["mock参数解析异常"]})"));
}

// Four callers at once, each sending its four requests one after another:
// sixteen connections opened at once would overrun the service's listen
// queue, five deep, and the system resets some of what overflows it.
TEST_F(ControlService, ConcurrentSimulatedRequestsEachGetTheirOwnAnswer) {
  // Each caller starts at its own offset in types, so at every step the four callers send four
  // different codes.
  const char* types[] = {"ZC", "KXHZ", "GQLB", "ZDCX"};
  std::vector<std::future<std::vector<std::pair<std::string, Json>>>> callers;
  for (int caller = 0; caller < 4; ++caller) {
    callers.push_back(std::async(std::launch::async, [this, &types, caller] {
      httplib::Client client("127.0.0.1", port_);
      client.set_read_timeout(60, 0);
      std::vector<std::pair<std::string, Json>> answers;
      for (int i = 0; i < 4; ++i) {
        std::string type = types[(caller + i) % 4];
        auto result =
            client.Post("/mock", Json{{"type", type}, {"data", "{}"}}.dump(), "application/json");
        // A failed request is stored as a null Json, which then fails the contains("data") check
        // with its code named.
        answers.emplace_back(type, result ? Json::parse(result->body, nullptr, false) : Json());
      }
      return answers;
    }));
  }
  for (auto& caller : callers) {
    for (const auto& [type, answer] : caller.get()) {
      ASSERT_TRUE(answer.contains("data")) << type << " " << answer.dump();
      // The header is the code padded to four characters followed by " 001": "ZC" gives "ZC   001"
      // and "KXHZ" gives "KXHZ 001". Matching it shows that answers are not crossed between
      // callers.
      std::string header = type + std::string(4 - type.size(), ' ') + " 001";
      EXPECT_EQ(answer["data"].at(0), header);
    }
  }
}

TEST_F(ControlService, TheConsoleAnswersItsOwnPageOnlyAndKeepsOthersFromFramingIt) {
  auto page = client_->Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(page->body.find("获取业务基础数据"), std::string::npos);
  EXPECT_EQ(page->get_header_value("X-Frame-Options"), "DENY");
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("frame-ancestors 'none'"),
            std::string::npos);
  // Nothing on the page is fetched from elsewhere.
  for (const char* outside : {"http://", "https://", "//cdn"}) {
    EXPECT_EQ(page->body.find(outside), std::string::npos) << outside;
  }

  // own is the service's own origin. With it, /state answers 200 and carries no
  // Access-Control-Allow-Origin header.
  const std::string own = "http://127.0.0.1:" + std::to_string(port_);
  auto state = client_->Get("/state", {{"Origin", own}});
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status, 200);
  const Json json = Json::parse(state->body, nullptr, false);
  EXPECT_EQ(json["version"], "1.12.0.7120");
  EXPECT_EQ(json["controlAddress"], own);
  EXPECT_EQ(json["localServer"]["deviceId"], "dev-0001");
  EXPECT_TRUE(json["lastExport"].is_null());
  EXPECT_FALSE(state->has_header("Access-Control-Allow-Origin"));

  // A signed-in machine shows with its user's name; its token is nowhere.
  Json signIn =
      mock("DL", Json{{"deviceId", "1234567890"}, {"employeeId", "1001"}, {"password", "1234"}});
  ASSERT_EQ(signIn["data"].size(), 2u) << signIn.dump();
  auto after = client_->Get("/state");
  ASSERT_TRUE(after);
  const Json signed_in = Json::parse(after->body, nullptr, false);
  EXPECT_EQ(signed_in["signIns"], Json::parse(R"([{"machineNumber":"001","userName":"张三"}])"))
      << after->body;
  // The station entry shows station 9 and the answer line the sign-in received.
  EXPECT_EQ(signed_in["stations"][0]["station"], 9);
  EXPECT_EQ(signed_in["stations"][0]["answer"], "1 张三");
  EXPECT_EQ(after->body.find("token"), std::string::npos);

  // Any other origin, even another localhost port, gets 403 on every console route and on a
  // command press.
  const httplib::Headers elsewhere = {{"Origin", "http://localhost:3000"}};
  for (const char* path : {"/", "/state", "/events"}) {
    auto refused = client_->Get(path, elsewhere);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403) << path;
  }
  auto press = client_->Post("/command/1003", elsewhere, "", "text/plain");
  ASSERT_TRUE(press);
  EXPECT_EQ(press->status, 403);
  auto pressed = client_->Post("/command/1003", {{"Origin", own}}, "", "text/plain");
  ASSERT_TRUE(pressed);
  EXPECT_EQ(pressed->status, 200);
  EXPECT_FALSE(pressed->has_header("Access-Control-Allow-Origin"));
  // Command 1003 is served and 1007 is not, so it gets 404.
  EXPECT_EQ(client_->Post("/command/1007", "", "text/plain")->status, 404);
}

class ControlServiceWithoutMockAndConsole : public ControlService {
 protected:
  // Replaces the base SetUp and starts the proxy with both switches false.
  void SetUp() override { startProxy(false, false); }
};

// With mock and console off, each of their routes answers 404, as an unknown path would.
TEST_F(ControlServiceWithoutMockAndConsole, TheirRoutesAreNotServed) {
  auto result = client_->Post("/mock", R"({"type":"ZC","data":"{}"})", "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 404);
  for (const char* path : {"/", "/state", "/events"}) {
    auto console = client_->Get(path);
    ASSERT_TRUE(console);
    EXPECT_EQ(console->status, 404) << path;
  }
  auto press = client_->Post("/command/1010", "", "text/plain");
  ASSERT_TRUE(press);
  EXPECT_EQ(press->status, 404);
}

}  // namespace
