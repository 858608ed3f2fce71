#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "common/text.h"
#include "lsclient/actions.h"
#include "support/sim_fixture.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The parser's own message follows; its wording is the library's.
const std::wstring kEmptyAnswerLine =
    L"返回json数据解析异常, [json.exception.parse_error.101] parse error at line 1, column 1: ";

class RequestTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    actAsMaster();
  }

  bool logout(const std::string& token, LSTcpResponseStatus& status) {
    LSTcpRequest<LSTcpRequestBase> envelope;
    envelope.action = ls_action::kLogout;
    envelope.header.token = token;
    return agent_->request(envelope, status);
  }
};

TEST_F(RequestTest, BuiltInAccountSignsInWithTheSealedPassword) {
  LSTcpResponse<LoginData> answer;
  ASSERT_TRUE(agent_->login("2222", "583917", answer));
  EXPECT_TRUE(answer.success) << answer.errorMsg;
  EXPECT_EQ(answer.data.name, "系统管理员");
  EXPECT_TRUE(std::regex_match(answer.data.token, std::regex("[0-9a-f]{32}")));
  EXPECT_EQ(server_->sessions().accountOf(answer.data.token), "2222");
  EXPECT_THAT(server_->receivedActions(), ElementsAre(ls_action::kLogin));

  // What went out, as logged: identity filled in, the password sealed and,
  // like the answer's token, hidden from the log.
  nlohmann::json sent = loggedRequest();
  EXPECT_EQ(sent["header"]["deviceId"], "dev-0001");
  EXPECT_EQ(sent["body"]["deviceId"], "dev-0001");
  EXPECT_EQ(sent["header"]["token"], "");
  EXPECT_TRUE(
      std::regex_match(sent["header"]["traceId"].get<std::string>(), std::regex("[0-9a-f]{32}")));
  EXPECT_EQ(sent["body"]["password"], "***");
  EXPECT_EQ(sent["body"]["mobile"], "2222");
  std::wstring logged = log_.texts().at(0);
  EXPECT_EQ(logged.find(utf8ToWide(answer.data.token)), std::wstring::npos);
  EXPECT_EQ(logged.find(L"583917"), std::wstring::npos);
  EXPECT_EQ(logged.find(utf8ToWide(sealCredential("583917"))), std::wstring::npos);
  EXPECT_THAT(logged, HasSubstr(L"\"token\":\"***\""));
}

TEST_F(RequestTest, RefusedSignInsAreAnswersNotFailures) {
  struct Case {
    const char* account;
    const char* password;
    const char* errorCode;
  };
  for (Case c : {Case{"2222", "wrong", "ERR_PWD_INCORRECT"},
                 Case{"9999", "1", "ERR_ACCOUNT_NOT_EXIST"}, Case{"1003", "", "ERR_PWD_NOT_SET"}}) {
    LSTcpResponse<LoginData> answer;
    EXPECT_TRUE(agent_->login(c.account, c.password, answer));
    EXPECT_FALSE(answer.success);
    EXPECT_EQ(answer.errorCode, c.errorCode);
    EXPECT_FALSE(answer.errorMsg.empty());
    EXPECT_EQ(answer.data.token, "");
  }
}

TEST_F(RequestTest, TokensAuthoriseLaterRequests) {
  LSTcpResponseStatus status;
  ASSERT_TRUE(logout("not-a-token", status));
  EXPECT_FALSE(status.success);
  EXPECT_EQ(status.errorCode, "ERR_TOKEN_INVALID");

  LSTcpResponse<LoginData> signIn;
  ASSERT_TRUE(agent_->login("1001", "1234", signIn));
  LSTcpResponse<bool> signOut;
  LSTcpRequest<LSTcpRequestBase> envelope;
  envelope.action = ls_action::kLogout;
  envelope.header.token = signIn.data.token;
  ASSERT_TRUE(agent_->request(envelope, signOut));
  EXPECT_TRUE(signOut.success);
  EXPECT_TRUE(signOut.data);
  EXPECT_FALSE(server_->sessions().accountOf(signIn.data.token));
}

TEST_F(RequestTest, TwoRequestsCarryDifferentTraceIds) {
  LSTcpResponse<LoginData> answer;
  ASSERT_TRUE(agent_->login("2222", "583917", answer));
  std::string first = answer.traceId;  // the stand-in echoes the header's
  ASSERT_TRUE(agent_->login("2222", "583917", answer));
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}")));
  EXPECT_NE(first, answer.traceId);
}

struct FaultCase {
  const char* name;
  Fault fault;
  bool result;
  std::vector<std::wstring> errors;  // substrings, one per error line
};

class FaultyAnswerTest : public RequestTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(FaultyAnswerTest, SignIn) {
  server_->faults().set(ls_action::kLogin, GetParam().fault);
  LSTcpResponse<LoginData> answer;
  answer.errorMsg = "untouched";
  EXPECT_EQ(agent_->login("2222", "583917", answer), GetParam().result);
  if (!GetParam().result) {
    EXPECT_EQ(answer.errorMsg, "untouched");
  }
  std::vector<std::wstring> errors = errorLines();
  ASSERT_EQ(errors.size(), GetParam().errors.size());
  for (std::size_t i = 0; i < errors.size(); ++i) {
    EXPECT_THAT(errors[i], HasSubstr(GetParam().errors[i]));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultyAnswerTest,
    testing::Values(
        FaultCase{"splitWrites", Fault{.mode = "splitWrites"}, true, {}},
        FaultCase{"invalidJson",
                  Fault{.mode = "invalidJson"},
                  false,
                  {L"返回json数据解析异常, [json.exception.parse_error.101]"}},
        FaultCase{"deepJson",
                  Fault{.mode = "deepJson"},
                  false,
                  {L"返回json数据解析异常, JSON nested deeper than 64 levels"}},
        FaultCase{"nullErrorMsg",
                  Fault{.mode = "nullMembers", .nullMembers = {"errorMsg"}},
                  false,
                  {L"返回json数据解析异常, [json.exception.type_error.302] (/errorMsg) type must "
                   L"be string, but is null"}},
        // A null "data" fails the whole answer, sound status or not.
        FaultCase{"nullData",
                  Fault{.mode = "nullMembers", .nullMembers = {"data"}},
                  false,
                  {L"返回json数据解析异常, [json.exception.type_error.302] (/data) type must be "
                   L"object, but is null"}},
        FaultCase{"close",
                  Fault{.mode = "close"},
                  false,
                  {L"请求LS失败，连接已被对方关闭，ip=127.0.0.1", kEmptyAnswerLine}},
        FaultCase{
            "oversize",
            Fault{.mode = "oversize"},
            false,
            {L"请求LS失败，应答数据帧长度异常，ip=127.0.0.1，length=4294967295", kEmptyAnswerLine}},
        FaultCase{"shortLength",
                  Fault{.mode = "shortLength"},
                  false,
                  {L"请求LS失败，应答数据帧长度异常，ip=127.0.0.1，length=2", kEmptyAnswerLine}}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_F(RequestTest, RefusalCarriesTheServersCodeAndMessage) {
  server_->faults().set(
      ls_action::kLogin,
      Fault{.mode = "refuse", .errorCode = "SQLITE_FIX_DB_REBOOT", .errorMsg = "数据库重启中"});
  LSTcpResponse<LoginData> answer;
  EXPECT_TRUE(agent_->login("2222", "583917", answer));
  EXPECT_FALSE(answer.success);
  EXPECT_EQ(answer.errorCode, "SQLITE_FIX_DB_REBOOT");
  EXPECT_EQ(answer.errorMsg, "数据库重启中");
}

TEST_F(RequestTest, NullDataIsIgnoredForStatusOnlyActions) {
  LSTcpResponse<LoginData> signIn;
  ASSERT_TRUE(agent_->login("1001", "1234", signIn));
  server_->faults().set(ls_action::kLogout, Fault{.mode = "nullMembers", .nullMembers = {"data"}});
  LSTcpResponseStatus status;
  EXPECT_TRUE(logout(signIn.data.token, status));
  EXPECT_TRUE(status.success);
}

TEST_F(RequestTest, LateAnswerAfterTheTimeOutIsDropped) {
  agent_ = makeAgent(server_->port(), std::chrono::milliseconds(200));
  server_->faults().set(ls_action::kLogin, Fault{.mode = "late", .delayMs = 600});
  LSTcpResponse<LoginData> answer;
  EXPECT_FALSE(agent_->login("2222", "583917", answer));
  EXPECT_THAT(errorLines(), ElementsAre(L"请求LS超时，ip=127.0.0.1，remoteIp=127.0.0.1，port=" +
                                            std::to_wstring(server_->port()),
                                        testing::StartsWith(kEmptyAnswerLine)));
  // Let the late answer go out; the closed exchange must not take it.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  for (const LogCapture::Line& line : log_.lines()) EXPECT_NE(line.level, kLogSuccess);
}

TEST_F(RequestTest, BodyThatIsNotUtf8IsNotSent) {
  LSTcpResponse<LoginData> answer;
  EXPECT_FALSE(agent_->login("\xD5\xC5", "1", answer));
  ASSERT_EQ(errorLines().size(), 1u);
  EXPECT_THAT(errorLines()[0],
              testing::StartsWith(L"请求json数据序列化异常, [json.exception.type_error.316]"));
  EXPECT_TRUE(server_->receivedActions().empty());
}

TEST_F(RequestTest, ConcurrentCallersEachGetTheirAnswer) {
  // Both threads start without a cached address, so they also race to find it.
  registry_.set("isMaster", "");
  auto signInMany = [this](const char* account, const char* password, int& succeeded) {
    for (int i = 0; i < 10; ++i) {
      LSTcpResponse<LoginData> answer;
      if (agent_->login(account, password, answer) && answer.success &&
          answer.data.mobile == account) {
        ++succeeded;
      }
    }
  };
  int first = 0, second = 0;
  std::thread a(signInMany, "1001", "1234", std::ref(first));
  std::thread b(signInMany, "1002", "8888", std::ref(second));
  a.join();
  b.join();
  EXPECT_EQ(first, 10);
  EXPECT_EQ(second, 10);
}

}  // namespace
