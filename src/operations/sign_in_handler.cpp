#include "operations/sign_in_handler.h"

#include <string>

#include "exchange/request_records.h"

namespace {

// The refusal texts the handheld knows; any other refusal shows the server's
// own message.
std::string refusalText(const LSTcpResponseStatus& answer) {
  const std::string& code = answer.errorCode;
  if (code == "ERR_ACCOUNT_NOT_EXIST") return "无此用户";
  if (code == "ERR_PWD_NOT_SET") return "未设密码";
  if (code == "ERR_PWD_INCORRECT") return "密码错误";
  if (code == "SQLITE_FIX_DB_LOCKING" || code == "SQLITE_FIX_DB_REBOOT") return "系统异常";
  return answer.errorMsg;
}

void signOut(HandlerContext& context, const TxtRequest& request, TxtResponse& response) {
  // A sign-in without a token has nothing to end at the local server, and
  // its entry stays.
  if (!context.signIns.isSignedIn(request)) {
    response.addLine("1 退出成功");
    return;
  }
  LSTcpResponse<bool> answer;
  const bool done = context.agent != nullptr &&
                    context.agent->logout(context.signIns.tokenOf(request), answer) &&
                    answer.success;
  response.addLine(done ? "1 退出成功" : "0 退出失败");
  context.signIns.eraseSignIn(request);
}

void signIn(HandlerContext& context, const TxtRequest& request, const LoginRequest& record,
            TxtResponse& response) {
  LSTcpResponse<LoginData> answer;
  if (context.agent == nullptr ||
      !context.agent->login(record.employeeId, record.password, answer)) {
    // No answer: an empty one, whatever the attempt left behind.
    answer = LSTcpResponse<LoginData>();
  }
  if (!answer.success) {
    response.addLine("0 " + refusalText(answer));
    return;
  }
  response.addLine("1 " + answer.data.name);
  context.signIns.storeSignIn(request, answer.data);
}

}  // namespace

void handleSignIn(HandlerContext& context, const TxtRequest& request, TxtResponse& response) {
  const LoginRequest record = recordOf<LoginRequest>(request);
  if (record.password.empty()) {
    signOut(context, request, response);
  } else {
    signIn(context, request, record, response);
  }
}
