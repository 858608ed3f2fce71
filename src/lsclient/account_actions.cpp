#include "lsclient/actions.h"
#include "lsclient/local_server_tcp_agent.h"

bool LocalServerTcpAgent::login(const std::string& account, const std::string& password,
                                LSTcpResponse<LoginData>& response) {
  LSTcpRequest<LSTcpLoginRequestDTO> envelope;
  envelope.action = ls_action::kLogin;
  envelope.body.mobile = account;
  envelope.body.password = sealCredential(password, options_.sealing);
  return request(envelope, response);
}
