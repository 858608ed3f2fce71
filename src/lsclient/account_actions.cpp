/*
 * Account operations of the agent. Login builds its envelope directly so that it can seal the
 * password. Logout and batchVerifyAuth go through send, which wraps a body with the token. All
 * three end in request, which adds the trace id and device identity.
 */
#include "lsclient/actions.h"
#include "lsclient/local_server_tcp_agent.h"
#include "lsclient/messages/auth.h"

bool LocalServerTcpAgent::login(const std::string& account, const std::string& password,
                                LSTcpResponse<LoginData>& response) {
  LSTcpRequest<LSTcpLoginRequestDTO> envelope;
  envelope.action = ls_action::kLogin;
  envelope.body.mobile = account;
  // Sealed with the configured sealing texts, so only the sealed form is serialised.
  envelope.body.password = sealCredential(password, options_.sealing);
  return request(envelope, response);
}

bool LocalServerTcpAgent::logout(const std::string& token, LSTcpResponse<bool>& response) {
  return send(ls_action::kLogout, token, LSTcpRequestBase{}, response);
}

bool LocalServerTcpAgent::batchVerifyAuth(const LoginData& user,
                                          const std::vector<AuthRequestDTO>& authRequests) {
  LSTcpAuthBatchVerifyRequestDTO body;
  body.accountId = user.accountId;
  body.authRequestList = authRequests;
  LSTcpResponse<AuthVerifyResultDTO> response;
  // A failed exchange or parse, a false success or a false hasVerify each return false.
  return send(ls_action::kBatchVerifyAuth, user.token, std::move(body), response) &&
         response.success && response.data.hasVerify;
}
