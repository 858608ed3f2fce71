#include "lsclient/local_server_tcp_agent.h"

#include <asio.hpp>
#include <chrono>
#include <system_error>

#include "common/text.h"
#include "lsclient/frame.h"
#include "lsclient/reply_waiter.h"
#include "lsclient/secret_mask.h"
#include "lsclient/tcp_connection.h"
#include "platform/settings.h"

namespace {

constexpr const char* kConnectTimedOut = "Connection timed out";

}  // namespace

LocalServerTcpAgent::Options LocalServerTcpAgent::Options::fromSettings() {
  Options options;
  options.port = platform::readProxySettings().localServerPort;
  options.sealing = SealingTexts::fromSettings();
  return options;
}

LocalServerTcpAgent::LocalServerTcpAgent() : LocalServerTcpAgent(Options::fromSettings()) {}

LocalServerTcpAgent::LocalServerTcpAgent(Options options) : options_(std::move(options)) {}

LocalServerTcpAgent::~LocalServerTcpAgent() {
  stop();
}

bool LocalServerTcpAgent::start() {
  State expected = kStopped;
  if (!state_.compare_exchange_strong(expected, kStarting)) return expected == kStarted;
  try {
    // Exchanges run on contexts of their calling threads; making one here
    // finds out at start whether the network stack can be used at all.
    asio::io_context probe(1);
  } catch (const std::system_error& e) {
    writeLog(kLogError, L"TcpAgent start failed, error=%d; desc=%s", e.code().value(),
             systemTextToUtf8(e.what()));
    state_ = kStopped;
    return false;
  }
  state_ = kStarted;
  return true;
}

bool LocalServerTcpAgent::stop() {
  state_ = kStopped;
  return true;
}

bool LocalServerTcpAgent::exchange(const std::string& address, std::string_view request,
                                   std::string& response, bool* sent) {
  if (sent != nullptr) *sent = false;
  State state = state_.load();
  if (state != kStarted) {
    writeLog(kLogError, L"请求LS失败，网络组件状态异常，state=%d", static_cast<int>(state));
    return false;
  }
  // One deadline for the whole exchange: a master that has gone off the
  // network would otherwise hold the caller for the system's connect time-out.
  const TcpConnection::Deadline deadline = std::chrono::steady_clock::now() + options_.replyTimeout;
  // Declared first so that it outlives the connection, whose last
  // (cancelled) read still refers to it.
  ReplyWaiter waiter;
  TcpConnection connection(next_connection_id_++);
  if (asio::error_code error = connection.connect(address, options_.port, deadline)) {
    // Said the same way on every system: the system's own text for a
    // time-out differs, and on Windows never says so in as many words.
    std::string description = error == asio::error::timed_out ? std::string(kConnectTimedOut)
                                                              : systemTextToUtf8(error.message());
    writeLog(kLogError, L"请求LS失败，网络连接异常，ip=%s，error=%d，desc=%s", address,
             error.value(), description);
    forgetMasterAddress(address);
    return false;
  }
  // A peer that takes the request too slowly has not answered in time.
  ReplyWaiter::Outcome outcome = ReplyWaiter::Outcome::kWaiting;
  if (asio::error_code error = connection.send(FramePacket::fromPayload(request).frame, deadline)) {
    if (error != asio::error::timed_out) {
      writeLog(kLogError, L"请求LS失败，数据发送异常，ip=%s，desc=%s", address, "Send Data Fail");
      return false;
    }
  } else {
    // From here on the server has the whole request and may act on it; a
    // send cut short by the deadline leaves an incomplete frame it cannot.
    if (sent != nullptr) *sent = true;
    outcome = connection.receive(waiter, deadline);
  }

  switch (outcome) {
    case ReplyWaiter::Outcome::kAnswered:
      // Masking is a pass over both texts; no need when no one reads the log.
      if (logSink() != nullptr) {
        writeLog(kLogSuccess, L"请求LS成功：\n  request=[%s]\n  response=[%s]",
                 maskSecrets(request), maskSecrets(waiter.payload()));
      }
      response.assign(waiter.payload());
      return true;
    case ReplyWaiter::Outcome::kWaiting:
      writeLog(kLogError, L"请求LS超时，ip=%s，remoteIp=%s，port=%d", address,
               connection.remoteHost(), connection.remotePort());
      return false;
    case ReplyWaiter::Outcome::kPeerClosed:
      writeLog(kLogError, L"请求LS失败，连接已被对方关闭，ip=%s", address);
      return false;
    case ReplyWaiter::Outcome::kBrokenFrame:
      writeLog(kLogError, L"请求LS失败，应答数据帧长度异常，ip=%s，length=%u", address,
               waiter.lengthField());
      return false;
  }
  return false;
}

void LocalServerTcpAgent::forgetMasterAddress(const std::string& address) {
  std::lock_guard lock(endpoint_mutex_);
  // Another caller may have found a new master meanwhile; keep that one.
  if (master_address_ == address) master_address_.clear();
}
