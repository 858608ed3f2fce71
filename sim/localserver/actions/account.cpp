#include "actions/actions.h"
#include "common/json_fields.h"
#include "credential_opener.h"
#include "lsclient/actions.h"
#include "lsclient/messages/login.h"

namespace {

ActionResult signIn(LocalServer& server, const ActionCall& call) {
  LSTcpLoginRequestDTO body;
  std::string error;
  if (!json_fields::fromJson(call.body, body, error)) {
    return ActionResult::refused("SIM_BAD_REQUEST", error);
  }
  std::optional<ShopUser> user = server.withShop([&](const Shop& shop) {
    const ShopUser* found = shop.findUser(body.mobile);
    return found ? std::optional<ShopUser>(*found) : std::nullopt;
  });
  if (!user) return ActionResult::refused("ERR_ACCOUNT_NOT_EXIST", "账号不存在");
  if (user->password.empty()) return ActionResult::refused("ERR_PWD_NOT_SET", "账号未设置密码");
  std::string password;
  if (!openCredential(body.password, server.sealing(), password) || password != user->password) {
    return ActionResult::refused("ERR_PWD_INCORRECT", "密码错误");
  }

  LoginData data;
  data.accountId = user->accountId;
  data.accountType = "EMPLOYEE";
  data.adminFlag = user->adminFlag;
  data.loginAccountType = "MOBILE";
  data.loginSource = call.header.requestSource;
  data.loginType = body.loginType;
  data.mobile = user->account;
  data.name = user->name;
  data.token = server.sessions().open(user->account);
  data.version = "1";
  data.workNo = user->workNo;
  return ActionResult::ok(json_fields::toJson(data));
}

}  // namespace

void addAccountActions(LocalServer& server, ActionRouter& router) {
  router.add(ls_action::kLogin, ActionRouter::Access::kPublic,
             [&server](const ActionCall& call) { return signIn(server, call); });
  router.add(ls_action::kLogout, ActionRouter::Access::kSignedIn,
             [&server](const ActionCall& call) {
               return ActionResult::ok(server.sessions().close(call.header.token));
             });
}
