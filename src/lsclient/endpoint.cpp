/*
 * Resolves and caches the endpoint each request needs. The device id is read once from the
 * installation registry key. The master cashier's address comes from registry overrides or from
 * the answer of the local server on this machine. Both are kept in members under endpoint_mutex_.
 * exchange clears the cached address after a failed connect, so the next resolveEndpoint looks it
 * up again.
 */
#include "lsclient/actions.h"
#include "lsclient/local_server_tcp_agent.h"
#include "lsclient/messages/master_ip.h"
#include "platform/registry.h"

namespace {
std::string installationValue(const char* name) {
  return platform::readRegistryValue(platform::kInstallationKey, name);
}
}  // namespace

bool LocalServerTcpAgent::ensureEndpoint() {
  Endpoint endpoint;
  return resolveEndpoint(endpoint);
}

LocalServerTcpAgent::KnownEndpoint LocalServerTcpAgent::knownEndpoint() {
  std::lock_guard lock(endpoint_mutex_);
  KnownEndpoint known{device_id_, master_address_};
  if (!known.masterAddress.empty()) known.masterAddress += ":" + std::to_string(options_.port);
  return known;
}

bool LocalServerTcpAgent::discoverMasterAddress() {
  std::string found;
  return findMasterAddress(found);
}

bool LocalServerTcpAgent::resolveEndpoint(Endpoint& endpoint) {
  {
    std::lock_guard lock(endpoint_mutex_);
    if (device_id_.empty()) device_id_ = installationValue("deviceId");
    // An empty id is not cached, so the registry is read again on each call until it holds one.
    if (device_id_.empty()) return false;
    endpoint.deviceId = device_id_;
    endpoint.masterAddress = master_address_;
  }
  if (!endpoint.masterAddress.empty()) return true;
  // Looked up without the lock: the lookup can take the whole reply time-out.
  return findMasterAddress(endpoint.masterAddress);
}

bool LocalServerTcpAgent::findMasterAddress(std::string& found) {
  found = installationValue("wxMockIp");
  if (found.empty() && installationValue("isMaster") == "true") found = "127.0.0.1";
  if (found.empty()) {
    LSTcpRequest<LSTcpRequestBase> lookup;
    lookup.action = ls_action::kFindMasterIp;
    lookup.header.traceId = newTraceId();
    std::string text;
    std::string answer;
    std::string error;
    LSTcpResponse<LSTcpMasterIpResponseDTO> response;
    // The lookup bypasses request because it needs no endpoint, so it cannot call back into
    // resolveEndpoint.
    if (!json_fields::toJsonText(lookup, text, error) || !exchange("127.0.0.1", text, answer) ||
        !json_fields::fromJsonText(answer, response, error) || !response.success ||
        response.data.ipAddress.empty()) {
      writeLog(kLogError, L"从本地获取主收银IP地址失败");
      return false;
    }
    found = response.data.ipAddress;
  }
  // Concurrent lookups may both store here; the last one wins.
  std::lock_guard lock(endpoint_mutex_);
  master_address_ = found;
  return true;
}
