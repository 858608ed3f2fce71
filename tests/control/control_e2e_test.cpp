#include <gtest/gtest.h>

#include <asio.hpp>
#include <future>
#include <nlohmann/json.hpp>

#include "common/text.h"
#include "control_service.h"

namespace {

using control_test::ControlService;
using control_test::Json;

TEST_F(ControlService, UpdateBaseDataAlwaysAnswers) {
  EXPECT_EQ(post("/updateBaseData", "{}"),
            Json::parse(R"({"data":[],"errorMsg":"管理员token不能为空","success":false})"));
  EXPECT_EQ(post("/updateBaseData", "not json")["errorMsg"], "参数解析异常");
  EXPECT_EQ(post("/updateBaseData", R"({"adminToken": 7})")["errorMsg"], "参数解析异常");
}

TEST_F(ControlService, UpdateBaseDataWithTheTokenAliasExportsTheShop) {
  Json answer = post("/updateBaseData", R"({"shopName":"好味道","baseStationModel":"WX",
      "baseStationList":[{"id":"1","portName":"COM3"}],
      "orderingMachineList":[{"deviceId":"d1","baseStationId":"1","sn":"001"}],"adminToken":"fyke"})");
  EXPECT_EQ(answer["success"], false);
  EXPECT_EQ(answer["errorMsg"], "");
  ASSERT_TRUE(answer["data"].is_array());
  EXPECT_EQ(answer["data"][0], Json::parse(R"({"content":"成功获取9条桌台数据","level":2})"));
  EXPECT_EQ(fileContents(folder_ / "TXT" / utf8ToPath("点菜机.TXT")), "001 1\r\n");
  EXPECT_TRUE(std::filesystem::exists(folder_ / "config" / "config.json"));
}

TEST_F(ControlService, OpenDownloadToolBeforeTheStationSoftwareAnnouncedItself) {
  auto result = client_->Post("/openDownloadTool", "", "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->body, "{\"success\":false,\"errorMsg\":\"工具尚未启动\"}");
}

TEST_F(ControlService, AnswersOptionsRefusesStrangersAndUnknownRoutes) {
  auto options = client_->Options("/mock", {{"Origin", "http://localhost:5173"}});
  ASSERT_TRUE(options);
  EXPECT_EQ(options->get_header_value("Access-Control-Allow-Origin"), "http://localhost:5173");
  EXPECT_EQ(options->get_header_value("Access-Control-Allow-Headers"),
            "X-Requested-With, Content-Type, Accept, Origin, Authorization");
  EXPECT_EQ(options->body, "");
  auto star = client_->Options("*");
  ASSERT_TRUE(star);
  EXPECT_EQ(star->get_header_value("Allow"), "GET, POST, HEAD, OPTIONS");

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
  EXPECT_EQ(post("/mock", "[]"), Json::parse(R"({"data":["mock参数解析异常"]})"));
  EXPECT_EQ(post("/mock", R"({"type": 1})"), Json::parse(R"({"data":["mock参数解析异常"]})"));
}

// Four callers at once, each sending its four requests one after another:
// sixteen connections opened at once would overrun the service's listen
// queue, five deep, and the system resets some of what overflows it.
TEST_F(ControlService, ConcurrentSimulatedRequestsEachGetTheirOwnAnswer) {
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
        answers.emplace_back(type, result ? Json::parse(result->body, nullptr, false) : Json());
      }
      return answers;
    }));
  }
  for (auto& caller : callers) {
    for (const auto& [type, answer] : caller.get()) {
      ASSERT_TRUE(answer.contains("data")) << type << " " << answer.dump();
      std::string header = type + std::string(4 - type.size(), ' ') + " 001";
      EXPECT_EQ(answer["data"].at(0), header);
    }
  }
}

class ControlServiceWithoutMock : public ControlService {
 protected:
  void SetUp() override { startProxy(false); }
};

TEST_F(ControlServiceWithoutMock, TheMockRouteIsNotServed) {
  auto result = client_->Post("/mock", R"({"type":"ZC","data":"{}"})", "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 404);
}

}  // namespace
