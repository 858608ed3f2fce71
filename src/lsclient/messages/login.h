/*
 * Sign-in messages: the request body carries the account and its sealed password after the base
 * members, and the answer's data carries the token that later requests need. Each struct lists its
 * JSON members through jsonFields, which hands every key and member to the Fields visitor in
 * declaration order.
 */
#ifndef TOLVANE_LSCLIENT_MESSAGES_LOGIN_H_
#define TOLVANE_LSCLIENT_MESSAGES_LOGIN_H_

#include <string>

#include "lsclient/envelope.h"

// Body of "/base/basic/sso/loginByMobile".
struct LSTcpLoginRequestDTO : LSTcpRequestBase {
  std::string loginType = "PWD";
  std::string mobile;    // the account
  std::string password;  // sealed, never the plain text

  template <class Fields>
  void jsonFields(Fields& f) {
    // The base members are written first, so their keys come before this body's own keys.
    LSTcpRequestBase::jsonFields(f);
    f("loginType", loginType);
    f("mobile", mobile);
    f("password", password);
  }
};

// The "data" of a successful sign-in; its token authorises the user's later
// requests.
struct LoginData {
  std::string accountId;
  std::string accountType;
  bool adminFlag = false;
  std::string avatarUrl;
  std::string loginAccountType;
  std::string loginSource;
  std::string loginType;
  std::string mobile;
  std::string name;
  std::string token;
  std::string version;
  std::string workNo;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("accountId", accountId);
    f("accountType", accountType);
    f("adminFlag", adminFlag);
    f("avatarUrl", avatarUrl);
    f("loginAccountType", loginAccountType);
    f("loginSource", loginSource);
    f("loginType", loginType);
    f("mobile", mobile);
    f("name", name);
    f("token", token);
    f("version", version);
    f("workNo", workNo);
  }
};

#endif  // TOLVANE_LSCLIENT_MESSAGES_LOGIN_H_
