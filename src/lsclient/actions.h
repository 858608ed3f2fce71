#ifndef TOLVANE_LSCLIENT_ACTIONS_H_
#define TOLVANE_LSCLIENT_ACTIONS_H_

// Action paths of the local server, one per operation.
namespace ls_action {
inline constexpr const char* kLogin = "/base/basic/sso/loginByMobile";
inline constexpr const char* kLogout = "/base/basic/sso/loginOut";
inline constexpr const char* kFindMasterIp = "/endpoint/device/findMasterIp";
}  // namespace ls_action

#endif  // TOLVANE_LSCLIENT_ACTIONS_H_
