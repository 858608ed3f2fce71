#ifndef TOLVANE_LSCLIENT_LOCAL_SERVER_TCP_AGENT_H_
#define TOLVANE_LSCLIENT_LOCAL_SERVER_TCP_AGENT_H_

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "common/json_fields.h"
#include "common/log.h"
#include "lsclient/envelope.h"
#include "lsclient/messages/login.h"
#include "lsclient/sealing.h"

// The client of the point-of-sale local server: one framed request and
// answer per connection, JSON envelopes, and the endpoint (device identity
// and master cashier address) every request needs.
//
//   LocalServerTcpAgent agent;          // settings from the registry
//   agent.start();
//   LSTcpResponse<LoginData> answer;
//   if (agent.login("1001", "1234", answer) && answer.success) ...
//   agent.stop();
//
// Calls may come from several threads at once (the main window and the
// control service). Each exchange has its own connection, driven by the
// calling thread itself, so exchanges share nothing but the cached endpoint,
// which is guarded. Each call blocks its caller for at most the reply
// time-out plus the time a connect takes.
class LocalServerTcpAgent {
 public:
  struct Options {
    int port = 8624;  // of the master's local server and of the local lookup
    std::chrono::milliseconds replyTimeout{15000};
    SealingTexts sealing;

    // Port and sealing texts from the proxy's settings in the registry.
    static Options fromSettings();
  };

  // The states of the network component, as the log reports them.
  enum State { kStarting = 0, kStarted = 1, kStopping = 2, kStopped = 3 };

  LocalServerTcpAgent();  // Options::fromSettings()
  explicit LocalServerTcpAgent(Options options);
  ~LocalServerTcpAgent();
  LocalServerTcpAgent(const LocalServerTcpAgent&) = delete;
  LocalServerTcpAgent& operator=(const LocalServerTcpAgent&) = delete;

  // Opens the client for exchanges. True when started (also when it already
  // was); when the network stack cannot be used, logs why, and every later
  // exchange fails its state check.
  bool start();
  // Closes the client: later exchanges fail their state check, one under way
  // runs to its end. True when stopped (also when it already was).
  bool stop();
  State state() const { return state_.load(); }

  // One frame out to `address` on the configured port, one frame back. On
  // true `response` holds the answer's payload; on false it is unchanged.
  // A refused connection to the current master address forgets that address,
  // so the next request looks the master up again.
  bool exchange(const std::string& address, std::string_view request, std::string& response);

  // Device identity and master address for the next request; reads the
  // registry and asks the local lookup as needed. False when either is
  // unavailable.
  bool ensureEndpoint();
  // Finds the master address anew: the "wxMockIp" override, this machine when
  // "isMaster" is exactly "true", else the answer of the local server on this
  // machine.
  bool discoverMasterAddress();

  // The generic operation: fills the header's trace id and the device
  // identity into header and body, sends the envelope to the master and reads
  // the answer into `response` (LSTcpResponse<Data>, or LSTcpResponseStatus
  // for status-only actions). True when an answer arrived and parsed; the
  // business outcome is response.success. On false `response` is untouched.
  template <class Body, class Response>
  bool request(LSTcpRequest<Body>& envelope, Response& response);

  // Signs a user in; the password is sealed before it leaves.
  bool login(const std::string& account, const std::string& password,
             LSTcpResponse<LoginData>& response);

  const Options& options() const { return options_; }

 private:
  struct Endpoint {
    std::string deviceId;
    std::string masterAddress;
  };
  bool resolveEndpoint(Endpoint& endpoint);
  bool findMasterAddress(std::string& found);
  void forgetMasterAddress(const std::string& address);

  Options options_;
  std::atomic<State> state_{kStopped};
  std::atomic<std::uint32_t> nextConnectionId_{1};

  std::mutex endpointMutex_;
  std::string deviceId_;       // kept once read
  std::string masterAddress_;  // cleared when a connection to it is refused
};

template <class Body, class Response>
bool LocalServerTcpAgent::request(LSTcpRequest<Body>& envelope, Response& response) {
  Endpoint endpoint;
  if (!resolveEndpoint(endpoint)) {
    writeLog(kLogError, L"激活信息或主收银IP异常，请求失败");
    return false;
  }
  envelope.header.traceId = newTraceId();
  envelope.header.deviceId = endpoint.deviceId;
  envelope.body.deviceId = endpoint.deviceId;

  std::string text;
  std::string error;
  if (!json_fields::toJsonText(envelope, text, error)) {
    writeLog(kLogError, L"请求json数据序列化异常, %s", error);
    return false;
  }
  std::string answer;
  bool exchanged = exchange(endpoint.masterAddress, text, answer);
  // Parsed even after a failed exchange: the empty answer then adds its
  // parse message after the transport's own.
  if (!json_fields::fromJsonText(answer, response, error)) {
    writeLog(kLogError, L"返回json数据解析异常, %s", error);
    return false;
  }
  return exchanged;
}

#endif  // TOLVANE_LSCLIENT_LOCAL_SERVER_TCP_AGENT_H_
