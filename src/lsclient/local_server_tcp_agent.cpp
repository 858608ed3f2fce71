#include "lsclient/local_server_tcp_agent.h"

#include <asio.hpp>
#include <exception>

#include "lsclient/frame.h"
#include "lsclient/reply_waiter.h"
#include "lsclient/secret_mask.h"
#include "lsclient/tcp_connection.h"
#include "platform/settings.h"

namespace {
// Receive handlers only copy bytes and wake a caller; two threads keep one
// slow handler from holding up every other exchange.
constexpr int kWorkerThreads = 2;
}  // namespace

struct LocalServerTcpAgent::WorkGuard {
  asio::executor_work_guard<asio::io_context::executor_type> guard;
};

LocalServerTcpAgent::Options LocalServerTcpAgent::Options::fromSettings() {
  Options options;
  options.port = platform::readProxySettings().localServerPort;
  options.sealing = SealingTexts::fromSettings();
  return options;
}

LocalServerTcpAgent::LocalServerTcpAgent() : LocalServerTcpAgent(Options::fromSettings()) {}

LocalServerTcpAgent::LocalServerTcpAgent(Options options)
    : options_(std::move(options)), io_(std::make_unique<asio::io_context>()) {}

LocalServerTcpAgent::~LocalServerTcpAgent() {
  stop();
}

bool LocalServerTcpAgent::start() {
  std::lock_guard lock(lifecycleMutex_);
  if (state_ == kStarted) return true;
  state_ = kStarting;
  try {
    io_->restart();
    workGuard_ = std::make_unique<WorkGuard>(WorkGuard{asio::make_work_guard(*io_)});
    for (int i = 0; i < kWorkerThreads; ++i) workers_.emplace_back([this] { io_->run(); });
  } catch (const std::system_error& e) {
    writeLog(kLogError, L"TcpAgent start failed, error=%d; desc=%s", e.code().value(), e.what());
    workGuard_.reset();
    io_->stop();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    state_ = kStopped;
    return false;
  }
  state_ = kStarted;
  return true;
}

bool LocalServerTcpAgent::stop() {
  std::lock_guard lock(lifecycleMutex_);
  if (state_ == kStopped) return true;
  state_ = kStopping;
  workGuard_.reset();
  io_->stop();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  state_ = kStopped;
  return true;
}

bool LocalServerTcpAgent::exchange(const std::string& address, std::string_view request,
                                   std::string& response) {
  State state = state_.load();
  if (state != kStarted) {
    writeLog(kLogError, L"请求LS失败，网络组件状态异常，state=%d", static_cast<int>(state));
    return false;
  }
  auto connection = std::make_shared<TcpConnection>(*io_, nextConnectionId_++);
  if (asio::error_code error = connection->connect(address, options_.port)) {
    writeLog(kLogError, L"请求LS失败，网络连接异常，ip=%s，error=%d，desc=%s", address,
             error.value(), error.message());
    forgetMasterAddress(address);
    return false;
  }

  bool result = false;
  FramePacket packet = FramePacket::fromPayload(request);
  if (connection->send(packet.frame)) {
    writeLog(kLogError, L"请求LS失败，数据发送异常，ip=%s，desc=%s", address, "Send Data Fail");
  } else {
    auto waiter = std::make_shared<ReplyWaiter>();
    connection->startReceiving(waiter);
    switch (waiter->wait(options_.replyTimeout)) {
      case ReplyWaiter::Outcome::kAnswered: {
        std::string_view answer = waiter->payload();
        writeLog(kLogSuccess, L"请求LS成功：\n  request=[%s]\n  response=[%s]",
                 maskSecrets(request), maskSecrets(answer));
        response.assign(answer);
        result = true;
        break;
      }
      case ReplyWaiter::Outcome::kWaiting:
        writeLog(kLogError, L"请求LS超时，ip=%s，remoteIp=%s，port=%d", address,
                 connection->remoteHost(), connection->remotePort());
        connection->detachWaiter();
        break;
      case ReplyWaiter::Outcome::kPeerClosed:
        writeLog(kLogError, L"请求LS失败，连接已被对方关闭，ip=%s", address);
        break;
      case ReplyWaiter::Outcome::kBrokenFrame:
        writeLog(kLogError, L"请求LS失败，应答数据帧长度异常，ip=%s，length=%u", address,
                 waiter->lengthField());
        break;
    }
  }
  connection->close();
  return result;
}

void LocalServerTcpAgent::forgetMasterAddress(const std::string& address) {
  std::lock_guard lock(endpointMutex_);
  // Another caller may have found a new master meanwhile; keep that one.
  if (masterAddress_ == address) masterAddress_.clear();
}
