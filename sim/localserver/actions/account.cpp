/*
 * Implements the simulator's account actions. Sign-in checks the mobile against the shop's users
 * and the sealed password, then opens a session token. Batch verification and checkGrant test the
 * signed-in account's permission list. Users are copied out of withShop as values, so no reference
 * into the shop outlives the callback.
 */
#include <algorithm>

#include "actions/actions.h"
#include "common/json_fields.h"
#include "credential_opener.h"
#include "lsclient/actions.h"
#include "lsclient/messages/auth.h"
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
  // An empty stored password is refused before the sealed one is opened, so an opened empty
  // password can never match it.
  if (user->password.empty()) return ActionResult::refused("ERR_PWD_NOT_SET", "账号未设置密码");
  std::string password;
  // A password that cannot be opened gets the same refusal as a wrong one.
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
  // The session is opened for the account field, not accountId, and its token is what later
  // signed-in calls carry.
  data.token = server.sessions().open(user->account);
  data.version = "1";
  data.workNo = user->workNo;
  return ActionResult::ok(json_fields::toJson(data));
}

std::optional<ShopUser> userOf(LocalServer& server, const std::string& account) {
  return server.withShop([&](const Shop& shop) {
    const ShopUser* found = shop.findUser(account);
    return found ? std::optional<ShopUser>(*found) : std::nullopt;
  });
}

// Exact string match by linear search over the user's permission list.
bool holds(const ShopUser& user, const std::string& permission) {
  return std::find(user.permissions.begin(), user.permissions.end(), permission) !=
         user.permissions.end();
}

// Granted when the signed-in user holds every permission asked for.
ActionResult verify(LocalServer& server, const ActionCall& call) {
  LSTcpAuthBatchVerifyRequestDTO body;
  if (auto refusal = readBody(call, body)) return *refusal;
  std::optional<ShopUser> user = userOf(server, call.account);
  // The body must name the caller's own account; an unknown caller is refused here too.
  if (!user || user->accountId != body.accountId) {
    return ActionResult::refused("ERR_ACCOUNT_MISMATCH", "账号与登录信息不一致");
  }
  AuthVerifyResultDTO data;
  // all_of over an empty list is true, so a request asking for no permissions is granted.
  data.hasVerify = std::all_of(body.authRequestList.begin(), body.authRequestList.end(),
                               [&](const AuthRequestDTO& r) { return holds(*user, r.authCode); });
  return ActionResult::ok(json_fields::toJson(data));
}

}  // namespace

std::optional<ActionResult> checkGrant(LocalServer& server, const ActionCall& call,
                                       const std::string& authCode) {
  // Without exceptions, bad text parses to a discarded value, which is not an object and is
  // refused. A missing authCode defaults to null, which never equals the string.
  nlohmann::json grant = nlohmann::json::parse(call.header.authInfo, nullptr, false);
  if (!grant.is_object() || grant.value("authCode", nlohmann::json()) != authCode) {
    return ActionResult::refused("ERR_AUTH_INFO_INVALID", "授权信息缺失或不正确");
  }
  std::optional<ShopUser> user = userOf(server, call.account);
  // Both are needed: the grant in the header and the permission on the account.
  if (!user || !holds(*user, authCode)) {
    return ActionResult::refused("ERR_NO_PERMISSION", "当前账号无此操作权限");
  }
  // No value means allowed; callers return the refusal only when one is present.
  return std::nullopt;
}

void addAccountActions(LocalServer& server, ActionRouter& router) {
  // Sign-in is public because the caller has no token yet.
  router.add(ls_action::kLogin, ActionRouter::Access::kPublic,
             [&server](const ActionCall& call) { return signIn(server, call); });
  router.add(ls_action::kLogout, ActionRouter::Access::kSignedIn,
             [&server](const ActionCall& call) {
               // Whatever close returns is sent back as the answer's data.
               return ActionResult::ok(server.sessions().close(call.header.token));
             });
  router.add(ls_action::kBatchVerifyAuth, ActionRouter::Access::kSignedIn,
             [&server](const ActionCall& call) { return verify(server, call); });
}
