#include <gtest/gtest.h>

#include <asio.hpp>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "basedata/control/web_server.h"
#include "common/text.h"
#include "local_server.h"
#include "platform/process.h"
#include "platform/program.h"

namespace {

using Json = nlohmann::json;

int freePort() {
  asio::io_context io;
  asio::ip::tcp::acceptor acceptor(io,
                                   asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();
}

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The proxy in a run folder of its own, talking to the sample shop's local
// server in this process, with its control service on a free port.
class ControlService : public ::testing::Test {
 protected:
  void SetUp() override { startProxy(true); }

  void startProxy(bool mock_enabled) {
#ifdef _WIN32
    // The proxy started here is ended through endStationSoftware, which on
    // Windows ends the station software by its names and never the proxy, and
    // it would read the system's registry rather than the run folder's file.
    GTEST_SKIP() << "needs a way to end the proxy it starts on Windows";
#endif
    Shop shop;
    std::string error;
    ASSERT_TRUE(loadShop(TOLVANE_SAMPLE_SHOP, shop, error)) << error;
    server_ = std::make_unique<LocalServer>(std::move(shop));
    ASSERT_TRUE(server_->start("127.0.0.1", 0, error)) << error;

    folder_ =
        std::filesystem::path(::testing::TempDir()) /
        (std::string("control-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "TXT");
    std::filesystem::copy_file(platform::programFolder() / "tolvane", folder_ / "tolvane");
    port_ = freePort();
    Json registry = {
        {"Software\\WOW6432Node\\orvek\\tymo", {{"deviceId", "dev-0001"}, {"isMaster", "true"}}},
        {"Software\\WOW6432Node\\orvek\\tymo\\tolvane",
         {{"httpPort", std::to_string(port_)},
          {"localServerPort", std::to_string(server_->port())},
          {"mockEnabled", mock_enabled ? "true" : "false"}}}};
    std::ofstream(folder_ / "registry.json") << registry.dump();

    ASSERT_TRUE(platform::startProcess((folder_ / "tolvane").string()));
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(30, 0);
    for (int i = 0; i < 500 && !client_->Post("/openDownloadTool", "", "application/json"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  void TearDown() override {
    if (IsSkipped()) return;
    platform::endStationSoftware();  // ends the proxy this test started
    server_.reset();
    std::filesystem::remove_all(folder_);
  }

  Json post(const std::string& path, const std::string& body) {
    auto result = client_->Post(path, body, "application/json");
    EXPECT_TRUE(result);
    if (!result) return {};
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    return Json::parse(result->body, nullptr, false);
  }

  Json mock(const std::string& type, const Json& data) {
    return post("/mock", Json{{"type", type}, {"data", data.dump()}}.dump());
  }

  std::unique_ptr<LocalServer> server_;
  std::filesystem::path folder_;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;
};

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
  EXPECT_EQ(slurp(folder_ / "TXT" / utf8ToPath("点菜机.TXT")), "001 1\r\n");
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
    EXPECT_EQ(slurp(folder_ / "TXT" / "T9.TXT"), c.requestFile);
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
                 {"KT   001", "不支持，请POS端操作"},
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
            {"DC   001", "不支持，请POS端操作"},
            nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlService, AMockBodyThatIsNotReadableIsAnsweredWithItsText) {
  EXPECT_EQ(post("/mock", "[]"), Json::parse(R"({"data":["mock参数解析异常"]})"));
  EXPECT_EQ(post("/mock", R"({"type": 1})"), Json::parse(R"({"data":["mock参数解析异常"]})"));
}

TEST_F(ControlService, ConcurrentSimulatedRequestsEachGetTheirOwnAnswer) {
  const char* types[] = {"ZC", "KXHZ", "GQLB", "ZDCX"};
  std::vector<std::future<std::pair<std::string, Json>>> answers;
  for (int i = 0; i < 16; ++i) {
    std::string type = types[i % 4];
    answers.push_back(std::async(std::launch::async, [this, type] {
      httplib::Client client("127.0.0.1", port_);
      client.set_read_timeout(60, 0);
      auto result =
          client.Post("/mock", Json{{"type", type}, {"data", "{}"}}.dump(), "application/json");
      return std::make_pair(type, result ? Json::parse(result->body, nullptr, false) : Json());
    }));
  }
  for (auto& future : answers) {
    auto [type, answer] = future.get();
    ASSERT_TRUE(answer.contains("data")) << type << " " << answer.dump();
    std::string header = type + std::string(4 - type.size(), ' ') + " 001";
    EXPECT_EQ(answer["data"].at(0), header);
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
