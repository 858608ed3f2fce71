/*
 * Drives DL sign-in and sign-out requests through the processor, checking both the handheld's
 * answer lines and which actions reached the local server. SignInFlows runs each Flow's steps in
 * order against the sample shop's server. Before a step it can arm a one-shot fault on an action,
 * and it compares only the actions received during that step. Two fixed tests then inspect the
 * sign-in store directly: a second sign-in on the same machine replacing the first, and a scripted
 * server whose login answer carries no token.
 */
#include <gtest/gtest.h>

#include <optional>

#include "lsclient/actions.h"
#include "support/sample_shop_fixture.h"
#include "support/scripted_server.h"

namespace {

// The sign-in line of a handheld: device, employee number, password.
std::string signInLine(const std::string& employee, const std::string& password) {
  // Fields are separated by single spaces, and the device number is always the same.
  return "0000000001 " + employee + " " + password;
}
// A sign-out line drops the password and keeps the same device number.
std::string signOutLine(const std::string& employee) {
  return "0000000001 " + employee;
}

// One request: the base station, the machine number appended to "DL   ", the data line, the
// expected answer lines, the actions sent during this step, and an optional (action, fault) pair.
struct Step {
  int station;
  std::string machine;
  std::string line;
  std::vector<std::string> answer;
  std::vector<std::string> sent;  // the actions the local server received
  std::optional<std::pair<std::string, Fault>> fault = std::nullopt;  // for this step
};

// The name doubles as the gtest test name through the suite's name generator, so it must be a
// valid identifier.
struct Flow {
  std::string name;
  std::vector<Step> steps;
};

void PrintTo(const Flow& flow, std::ostream* os) {
  *os << flow.name;
}

// A fault that refuses the action once with the given error code and message.
Fault refusal(const std::string& code, const std::string& message) {
  return Fault{.mode = "refuse", .errorCode = code, .errorMsg = message, .times = 1};
}

const std::string kLogin = ls_action::kLogin;
const std::string kLogout = ls_action::kLogout;

// Sign-in and sign-out of handhelds against the sample shop's local server.
class SignInFlows : public SampleShopTest, public ::testing::WithParamInterface<Flow> {};

TEST_P(SignInFlows, AnswerEachStep) {
  int number = 0;
  for (const Step& step : GetParam().steps) {
    // Numbers the steps from 1 in failure messages.
    SCOPED_TRACE("step " + std::to_string(++number));
    // The fault is armed before the request so it hits this step's call; times = 1 keeps it off
    // later steps.
    if (step.fault) server_->faults().set(step.fault->first, step.fault->second);
    // The server's list grows across steps, so counting first lets the check see only this step's
    // actions.
    const std::size_t before = server_->receivedActions().size();
    EXPECT_EQ(ask(step.station, "DL   " + step.machine, {step.line}), step.answer);
    const std::vector<std::string> received = server_->receivedActions();
    EXPECT_EQ(std::vector<std::string>(received.begin() + static_cast<std::ptrdiff_t>(before),
                                       received.end()),
              step.sent);
  }
}

// Sign-ins are kept per machine number, not per base station: machine 001 signed in on station 1
// is signed out from station 2. A sign-out with no sign-in answers success and sends nothing. A
// refused or unanswered sign-out answers failure but still drops the sign-in. Database lock and
// reboot refusals share one generic line, other refusals show the server's message shortened, and
// a closed connection gives "0 " with no message.
INSTANTIATE_TEST_SUITE_P(
    Flows, SignInFlows,
    ::testing::Values(
        Flow{"SignInThenOut",
             {{1, "001", signInLine("1001", "1234"), {"1 张三"}, {kLogin}},
              {1, "001", signOutLine("1001"), {"1 退出成功"}, {kLogout}},
              // Signed out already: nothing to tell the server.
              {1, "001", signOutLine("1001"), {"1 退出成功"}, {}}}},
        Flow{"SignOutOfAMachineNeverSignedIn",
             {{3, "007", signOutLine("1001"), {"1 退出成功"}, {}}}},
        Flow{"UnknownAccount", {{1, "001", signInLine("9999", "1234"), {"0 无此用户"}, {kLogin}}}},
        Flow{"AccountWithoutPassword",
             {{1, "001", signInLine("1003", "1234"), {"0 未设密码"}, {kLogin}}}},
        Flow{"WrongPassword", {{1, "001", signInLine("1001", "4321"), {"0 密码错误"}, {kLogin}}}},
        Flow{"DatabaseLocked",
             {{1,
               "001",
               signInLine("1001", "1234"),
               {"0 系统异常"},
               {kLogin},
               std::pair{kLogin, refusal("SQLITE_FIX_DB_LOCKING", "database is locked")}}}},
        Flow{"DatabaseRebooting",
             {{1,
               "001",
               signInLine("1001", "1234"),
               {"0 系统异常"},
               {kLogin},
               std::pair{kLogin, refusal("SQLITE_FIX_DB_REBOOT", "数据库重启中")}}}},
        Flow{"OtherRefusalsShowTheServersMessageCutToTheLine",
             {{1,
               "001",
               signInLine("1001", "1234"),
               {"0 账号已停用"},
               {kLogin},
               std::pair{kLogin, refusal("ERR_ACCOUNT_DISABLED", "账号已停用")}},
              {1,
               "001",
               signInLine("1001", "1234"),
               {"0 这是一条非常非常长"},
               {kLogin},
               std::pair{kLogin, refusal("", "这是一条非常非常长的错误提示信息")}}}},
        Flow{"NoAnswer",
             {{1,
               "001",
               signInLine("1001", "1234"),
               {"0 "},
               {kLogin},
               std::pair{kLogin, Fault{.mode = "close", .times = 1}}}}},
        Flow{"FailedSignInKeepsTheEarlierOne",
             {{1, "001", signInLine("1001", "1234"), {"1 张三"}, {kLogin}},
              {1, "001", signInLine("1002", "0000"), {"0 密码错误"}, {kLogin}},
              {1, "001", signOutLine("1001"), {"1 退出成功"}, {kLogout}}}},
        Flow{"SameMachineNumberOnTwoBaseStationsIsOneHandheld",
             {{1, "001", signInLine("1001", "1234"), {"1 张三"}, {kLogin}},
              {2, "001", signOutLine("1001"), {"1 退出成功"}, {kLogout}},
              {1, "001", signOutLine("1001"), {"1 退出成功"}, {}}}},
        Flow{"OtherMachineNumbersAreOtherHandhelds",
             {{1, "001", signInLine("1001", "1234"), {"1 张三"}, {kLogin}},
              {1, "002", signInLine("1002", "8888"), {"1 李四"}, {kLogin}},
              {1, "003", signOutLine("1001"), {"1 退出成功"}, {}},
              {1, "002", signOutLine("1002"), {"1 退出成功"}, {kLogout}},
              {1, "001", signOutLine("1001"), {"1 退出成功"}, {kLogout}}}},
        Flow{"RefusedSignOutStillForgetsTheSignIn",
             {{1, "001", signInLine("1001", "1234"), {"1 张三"}, {kLogin}},
              {1,
               "001",
               signOutLine("1001"),
               {"0 退出失败"},
               {kLogout},
               std::pair{kLogout, refusal("ERR_TOKEN_INVALID", "登录已失效")}},
              {1, "001", signOutLine("1001"), {"1 退出成功"}, {}}}},
        Flow{"UnansweredSignOutStillForgetsTheSignIn",
             {{1, "001", signInLine("1001", "1234"), {"1 张三"}, {kLogin}},
              {1,
               "001",
               signOutLine("1001"),
               {"0 退出失败"},
               {kLogout},
               std::pair{kLogout, Fault{.mode = "close", .times = 1}}},
              {1, "001", signOutLine("1001"), {"1 退出成功"}, {}}}}),
    [](const auto& info) { return info.param.name; });

// After a second sign-in on the same machine, the store holds the new user and a different token.
// The first token still maps to an account on the server, so no logout was sent for it.
TEST_F(SignInFlows, ASecondSignInReplacesTheFirstWithoutEndingIt) {
  EXPECT_EQ(ask(1, "DL   001", {signInLine("1001", "1234")}), std::vector<std::string>{"1 张三"});
  // A request with the same station and header identifies the same machine to the sign-in store.
  const TxtRequest request(1, "DL   001\r\n");
  const std::string first = processor_->signIns().tokenOf(request);
  EXPECT_EQ(ask(1, "DL   001", {signInLine("1002", "8888")}), std::vector<std::string>{"1 李四"});
  ASSERT_NE(processor_->signIns().signInOf(request), nullptr);
  EXPECT_EQ(processor_->signIns().signInOf(request)->name, "李四");
  EXPECT_NE(processor_->signIns().tokenOf(request), first);
  EXPECT_TRUE(server_->sessions().accountOf(first).has_value());
}

// The stand-in always hands out a token; a server that answers a sign-in
// without one is played by a script.
class TokenlessSignIn : public ProcessorTest {
 protected:
  // The scripts are set before the processor starts. The login answer has a name but no token
  // field.
  void SetUp() override {
    ProcessorTest::SetUp();
    server_.script(ls_action::kLogin, {{"success", true}, {"data", {{"name", "赵六"}}}});
    server_.script(ls_action::kLogout, {{"success", true}, {"data", true}});
    startProcessor(server_.port());
  }
  ScriptedServer server_;
};

// Without a token the sign-in is stored and answered, but isSignedIn is false. The sign-out
// therefore answers success, sends no logout, and leaves the stored record in place.
TEST_F(TokenlessSignIn, SignsInButItsSignOutNeitherCallsTheServerNorForgetsIt) {
  EXPECT_EQ(ask(1, "DL   001", {signInLine("1001", "1234")}), std::vector<std::string>{"1 赵六"});
  EXPECT_EQ(ask(1, "DL   001", {signOutLine("1001")}), std::vector<std::string>{"1 退出成功"});
  EXPECT_EQ(server_.receivedActions(), std::vector<std::string>{kLogin});

  const TxtRequest request(1, "DL   001\r\n");
  ASSERT_NE(processor_->signIns().signInOf(request), nullptr);
  EXPECT_EQ(processor_->signIns().signInOf(request)->name, "赵六");
  EXPECT_FALSE(processor_->signIns().isSignedIn(request));
}

// The body carries the employee number as mobile and PWD as login type. The password field differs
// from the keyed password, the device number appears nowhere in the envelope, and the keyed
// password appears nowhere in the log.
TEST_F(TokenlessSignIn, TheSignInSendsTheEmployeeNumberAndASealedPasswordOnly) {
  ask(1, "DL   001", {signInLine("1001", "123456")});
  const std::vector<nlohmann::json> received = server_.received();
  ASSERT_EQ(received.size(), 1u);
  const nlohmann::json& body = received[0]["body"];
  EXPECT_EQ(body["mobile"], "1001");
  EXPECT_EQ(body["loginType"], "PWD");
  EXPECT_NE(body["password"], "123456");
  EXPECT_EQ(received[0].dump().find("0000000001"), std::string::npos);
  EXPECT_FALSE(log_.mentions("123456"));
}

}  // namespace
