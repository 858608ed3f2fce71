#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/text.h"
#include "lsclient/local_server_tcp_agent.h"
#include "platform/program.h"
#include "support/log_capture.h"
#include "support/scripted_peer.h"
#include "support/unaccepting_listener.h"

namespace {

using std::chrono::milliseconds;
using testing::ElementsAre;
using testing::HasSubstr;

std::string header(std::uint32_t lengthField, const std::string& magic = "JX") {
  std::string h = magic + std::string(4, '\0') + "\x01\x01\x01\x04";
  for (int i = 0; i < 4; ++i) h[2 + i] = static_cast<char>(lengthField >> (24 - 8 * i));
  return h;
}

class TransportTest : public testing::Test {
 protected:
  // An agent for the peer's port, started, with a reply time-out the test
  // can afford to wait out.
  std::unique_ptr<LocalServerTcpAgent> agentFor(int port,
                                                milliseconds timeout = milliseconds(300)) {
    LocalServerTcpAgent::Options options;
    options.port = port;
    options.replyTimeout = timeout;
    auto agent = std::make_unique<LocalServerTcpAgent>(options);
    EXPECT_TRUE(agent->start());
    return agent;
  }

  std::vector<std::wstring> errorLines() const { return log_.errors(); }

  LogCapture log_;
};

TEST_F(TransportTest, SendsOneFrameAndReturnsTheAnswer) {
  const std::string answer = R"({"success":true,"data":"应答"})";
  ScriptedPeer peer({{ScriptedPeer::frame(answer)}});
  auto agent = agentFor(peer.port());
  std::string response;
  ASSERT_TRUE(agent->exchange("127.0.0.1", "请求", response));
  EXPECT_EQ(response, answer);
  // Six bytes of UTF-8 payload: 16 bytes in all, length field 10.
  EXPECT_EQ(peer.request(), std::string("JX\0\0\0\x0a\x01\x01\x01\x04", 10) + "请求");
  EXPECT_THAT(log_.lines(), ElementsAre(LogCapture::Line{
                                kLogSuccess, L"请求LS成功：\n  request=[请求]\n  response=[" +
                                                 utf8ToWide(answer) + L"]"}));
}

struct AnswerCase {
  const char* name;
  std::vector<std::string> chunks;
  std::string response;
};

class AnswerShapeTest : public TransportTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerShapeTest, IsAssembledWhole) {
  ScriptedPeer peer({GetParam().chunks});
  auto agent = agentFor(peer.port(), milliseconds(5000));
  std::string response = "before";
  ASSERT_TRUE(agent->exchange("127.0.0.1", "{}", response));
  EXPECT_EQ(response, GetParam().response);
}

const std::string kAnswer = R"({"success":true})";

INSTANTIATE_TEST_SUITE_P(
    Shapes, AnswerShapeTest,
    testing::Values(
        AnswerCase{"headerThenSplitPayload",
                   {header(4 + kAnswer.size()) + kAnswer.substr(0, 4), kAnswer.substr(4)},
                   kAnswer},
        AnswerCase{
            "byteByByteHeader", {"J", "X", header(4 + kAnswer.size()).substr(2), kAnswer}, kAnswer},
        AnswerCase{"emptyPayload", {header(4)}, ""},
        AnswerCase{"otherMagic",
                   {header(4 + kAnswer.size(), std::string("\0\xff", 2)) + kAnswer},
                   kAnswer}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(TransportTest, NotStartedFailsWithTheState) {
  LocalServerTcpAgent agent(LocalServerTcpAgent::Options{});
  std::string response = "unchanged";
  bool sent = true;
  EXPECT_FALSE(agent.exchange("127.0.0.1", "{}", response, &sent));
  EXPECT_FALSE(sent);
  EXPECT_EQ(response, "unchanged");
  EXPECT_THAT(errorLines(), ElementsAre(L"请求LS失败，网络组件状态异常，state=3"));

  log_.clear();
  ASSERT_TRUE(agent.start());
  EXPECT_EQ(agent.state(), LocalServerTcpAgent::kStarted);
  ASSERT_TRUE(agent.stop());
  EXPECT_FALSE(agent.exchange("127.0.0.1", "{}", response));
  EXPECT_THAT(errorLines(), ElementsAre(L"请求LS失败，网络组件状态异常，state=3"));
}

TEST_F(TransportTest, RefusedConnectionFailsWithTheConnectionLine) {
  int port = 0;
  {
    // A port that was free a moment ago and has no listener now.
    asio::io_context io;
    asio::ip::tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
    port = probe.local_endpoint().port();
  }
  auto agent = agentFor(port);
  std::string response = "unchanged";
  bool sent = true;
  EXPECT_FALSE(agent->exchange("127.0.0.1", "{}", response, &sent));
  EXPECT_FALSE(sent);  // nothing can have reached a server
  EXPECT_EQ(response, "unchanged");
  ASSERT_EQ(errorLines().size(), 1u);
  EXPECT_THAT(errorLines()[0], HasSubstr(L"请求LS失败，网络连接异常，ip=127.0.0.1，error="));
  EXPECT_THAT(errorLines()[0], HasSubstr(L"，desc="));
}

TEST_F(TransportTest, SilentPeerTimesOutNamingThePeer) {
  ScriptedPeer peer({});
  auto agent = agentFor(peer.port());
  std::string response = "unchanged";
  bool sent = false;
  EXPECT_FALSE(agent->exchange("127.0.0.1", "{}", response, &sent));
  EXPECT_TRUE(sent);  // the server had the request and may have acted on it
  EXPECT_EQ(response, "unchanged");
  EXPECT_THAT(errorLines(), ElementsAre(L"请求LS超时，ip=127.0.0.1，remoteIp=127.0.0.1，port=" +
                                        std::to_wstring(peer.port())));
}

// The one deadline covers the connect: a connect that the peer never answers
// ends with the connection line, not minutes later with the system's own
// time-out.
TEST_F(TransportTest, UnansweredConnectEndsAtTheDeadline) {
  UnacceptingListener listener;
  ASSERT_TRUE(listener.fill()) << "the system answered every connect";
  auto agent = agentFor(listener.port());
  std::string response = "unchanged";
  const auto began = std::chrono::steady_clock::now();
  EXPECT_FALSE(agent->exchange("127.0.0.1", "{}", response));
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
  EXPECT_EQ(response, "unchanged");
  ASSERT_EQ(errorLines().size(), 1u);
  EXPECT_THAT(errorLines()[0],
              testing::StartsWith(L"请求LS失败，网络连接异常，ip=127.0.0.1，error="));
  EXPECT_THAT(errorLines()[0], testing::EndsWith(L"，desc=Connection timed out"));
}

// And the send: a peer that never reads a request too large for the buffers
// between them has not answered in time.
TEST_F(TransportTest, RequestNeverTakenEndsAtTheDeadline) {
  UnacceptingListener listener;
  auto agent = agentFor(listener.port());
  std::string response = "unchanged";
  EXPECT_FALSE(agent->exchange("127.0.0.1", std::string(64 << 20, ' '), response));
  EXPECT_EQ(response, "unchanged");
  EXPECT_THAT(errorLines(), ElementsAre(L"请求LS超时，ip=127.0.0.1，remoteIp=127.0.0.1，port=" +
                                        std::to_wstring(listener.port())));
}

struct FailureCase {
  const char* name;
  ScriptedPeer::Script script;
  std::vector<std::wstring> errors;
};

class FailingPeerTest : public TransportTest, public testing::WithParamInterface<FailureCase> {};

// None of these may wait for the time-out: with a minute of it, a wait would
// show as a time-out line instead of the expected one.
TEST_P(FailingPeerTest, FailsAtOnceWithItsLine) {
  ScriptedPeer peer(GetParam().script);
  auto agent = agentFor(peer.port(), milliseconds(60000));
  std::string response = "unchanged";
  bool sent = false;
  EXPECT_FALSE(agent->exchange("127.0.0.1", "{}", response, &sent));
  EXPECT_TRUE(sent);
  EXPECT_EQ(response, "unchanged");
  EXPECT_EQ(errorLines(), GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(
    Peers, FailingPeerTest,
    testing::Values(FailureCase{"closesWithoutAnswer",
                                {{}, milliseconds(0), /*closeAfter=*/true},
                                {L"请求LS失败，连接已被对方关闭，ip=127.0.0.1"}},
                    FailureCase{"closesInsideTheAnswer",
                                {{header(4 + kAnswer.size()) + "{"}, milliseconds(0), true},
                                {L"请求LS失败，连接已被对方关闭，ip=127.0.0.1"}},
                    FailureCase{
                        "oversizeLength",
                        {{header(0xFFFFFFF0u)}},
                        {L"请求LS失败，应答数据帧长度异常，ip=127.0.0.1，length=4294967280"}},
                    FailureCase{"lengthBelowFour",
                                {{header(2) + "xx"}},
                                {L"请求LS失败，应答数据帧长度异常，ip=127.0.0.1，length=2"}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(TransportTest, ResetByPeerLogsTheClosingError) {
  ScriptedPeer peer({{}, milliseconds(0), false, /*resetAfter=*/true});
  auto agent = agentFor(peer.port(), milliseconds(60000));
  std::string response;
  EXPECT_FALSE(agent->exchange("127.0.0.1", "{}", response));
  std::vector<std::wstring> errors = errorLines();
#ifdef _WIN32
  // Wine now and then reports a reset that arrives while a read waits as a
  // plain close (3 in 300 here on an idle machine, more on a busy one), where
  // Windows reports the reset; the test runner starts Wine with WINEPREFIX.
  if (!platform::environmentVariable("WINEPREFIX").empty() && errors.size() == 1) {
    EXPECT_EQ(errors[0], L"请求LS失败，连接已被对方关闭，ip=127.0.0.1");
    return;
  }
#endif
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors[0], testing::StartsWith(L"TcpAgent OnClose exception, dwConnID="));
  EXPECT_THAT(errors[0], HasSubstr(L"; EnSocketOperation=4; errorCode="));
  EXPECT_EQ(errors[1], L"请求LS失败，连接已被对方关闭，ip=127.0.0.1");
}

}  // namespace
