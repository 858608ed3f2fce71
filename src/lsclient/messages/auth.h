#ifndef TOLVANE_LSCLIENT_MESSAGES_AUTH_H_
#define TOLVANE_LSCLIENT_MESSAGES_AUTH_H_

#include <string>
#include <vector>

#include "lsclient/envelope.h"

// One permission to verify for a signed-in user.
struct AuthRequestDTO {
  std::string authCode;
  std::string authCodeType;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("authCode", authCode);
    f("authCodeType", authCodeType);
  }
};

// Body of "/base/basic/auth/batchVerify".
struct LSTcpAuthBatchVerifyRequestDTO : LSTcpRequestBase {
  std::string accountId;  // of the user's sign-in data
  std::vector<AuthRequestDTO> authRequestList;

  template <class Fields>
  void jsonFields(Fields& f) {
    LSTcpRequestBase::jsonFields(f);
    f("accountId", accountId);
    f("authRequestList", authRequestList);
  }
};

// The "data" of the verification answer; a missing key means not granted.
struct AuthVerifyResultDTO {
  bool hasVerify = false;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("hasVerify", hasVerify);
  }
};

#endif  // TOLVANE_LSCLIENT_MESSAGES_AUTH_H_
