#include "control/web_server.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "control/connection.h"
#include "control/connection_threads.h"
#include "control/local_caller.h"
#include "platform/crash.h"
#include "platform/listen_socket.h"
#include "platform/stream_socket.h"

namespace util {
namespace {

constexpr const char* kAllow = "GET, POST, HEAD, OPTIONS";
constexpr const char* kControlPaths[] = {"/updateBaseData", "/openDownloadTool", "/mock"};

// Connections accepted but not yet taken over, when many come at once.
constexpr int kListenQueue = 128;

void setCrossOriginHeaders(const httplib::Request& request, httplib::Response& response) {
  response.set_header("Access-Control-Allow-Origin", request.get_header_value("Origin"));
  response.set_header("Allow", kAllow);
  response.set_header("Access-Control-Allow-Headers",
                      "X-Requested-With, Content-Type, Accept, Origin, Authorization");
  response.set_header("Access-Control-Allow-Methods", "OPTIONS, GET, POST, HEAD");
}

bool isControlPath(const std::string& path) {
  return std::find(std::begin(kControlPaths), std::end(kControlPaths), path) !=
         std::end(kControlPaths);
}

// The library hands each accepted connection to its task queue; this one
// passes it on at once, on the accepting thread, to process_and_close_socket,
// which gives it a thread of its own or turns it away.
class PassOnAtOnce final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> task) override { task(); }
  void shutdown() override {}
};

}  // namespace

// The library's server with the reading of requests done here: the library
// only parses and answers requests that have arrived whole (see
// RequestFraming and serveConnection).
class WebServer::Listener final : public httplib::Server {
 public:
  Listener(const ConnectionLimits& limits, std::size_t max_connections, AdmitRequest admit)
      : limits_(limits), admit_(std::move(admit)), threads_(max_connections) {
    new_task_queue = [] { return new PassOnAtOnce; };
    set_payload_max_length(limits.request.maxBodyBytes);
    set_keep_alive_max_count(static_cast<std::size_t>(limits.requestsPerConnection));
    set_keep_alive_timeout(
        std::max<time_t>(1, static_cast<time_t>(limits.idleTime.count() / 1000)));
  }

  ~Listener() override { threads_.stopAll(); }

  void lengthenListenQueue() {
    platform::lengthenListenQueue(static_cast<std::intptr_t>(svr_sock_.load()), kListenQueue);
  }

 protected:
  bool process_and_close_socket(socket_t accepted) override {
    auto socket = static_cast<std::intptr_t>(accepted);
    bool started = threads_.start(socket, [this, socket] {
      serveConnection(socket, limits_, admit_,
                      [this](httplib::Stream& stream, bool close_after, bool& client_closes) {
                        return process_request(stream, close_after, client_closes, nullptr);
                      });
    });
    if (!started) {
      turnAway(socket);
      platform::closeSocket(socket);
    }
    return true;
  }

 private:
  ConnectionLimits limits_;
  AdmitRequest admit_;
  ConnectionThreads threads_;
};

WebServer::WebServer() = default;

WebServer::~WebServer() {
  if (!server_) return;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

bool WebServer::start(const Routes& routes, Delegate* delegate, int port) {
  return start(routes, delegate, port, Options{});
}

bool WebServer::start(const Routes& routes, Delegate* delegate, int port, const Options& options) {
  ConnectionLimits limits;
  limits.request.maxBodyBytes = options.maxBodyBytes;
  limits.requestTime = options.requestTime;
  limits.idleTime = options.idleTime;
  // Judged on the head alone, so a refused caller's body is never read.
  CallerPolicy policy{options.address, options.corsOrigins};
  AdmitRequest admit = [policy](const RequestHead& head) {
    const std::string* host = head.find("Host");
    return isAllowedCaller(policy, head.method, host ? *host : std::string(), head.find("Origin"));
  };
  server_ = std::make_unique<Listener>(limits, options.maxConnections, std::move(admit));
  Listener& server = *server_;
  server.set_socket_options([](socket_t socket) {
    platform::configureListeningSocket(static_cast<std::intptr_t>(socket));
  });

  server.Options(R"(\*)", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Allow", kAllow);
  });
  for (const char* path : kControlPaths) {
    if (routes.count(path) == 0) continue;
    server.Options(path, setCrossOriginHeaders);
  }

  for (const auto& [path, method] : routes) {
    if (method == "GET") {
      server.Get(path, [delegate](const httplib::Request& request, httplib::Response& response) {
        delegate->handleRequest(request, response);
      });
    } else if (method == "POST") {
      // The cross-origin headers are for the front end's pages; every other
      // route (the console's) answers its own page only and lets no other
      // origin read the answer.
      bool cross_origin = isControlPath(path);
      server.Post(path, [delegate, cross_origin](const httplib::Request& request,
                                                 httplib::Response& response) {
        if (cross_origin) setCrossOriginHeaders(request, response);
        delegate->handleRequest(request, response);
      });
    }
  }

  if (port == 0) {
    port_ = server.bind_to_any_port(options.address);
    if (port_ <= 0) return false;
  } else {
    if (!server.bind_to_port(options.address, port)) return false;
    port_ = port;
  }
  server.lengthenListenQueue();
  thread_ = std::thread([this] {
    platform::CrashStack crash_stack;
    server_->listen_after_bind();
  });
  // stop() only reaches a server that is already running; waiting here means
  // a destruction right after start cannot leave the thread listening.
  for (int waited = 0; !server_->is_running() && waited < 5000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace util
