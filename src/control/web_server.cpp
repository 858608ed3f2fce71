#include "control/web_server.h"

#include <chrono>

#include "control/local_caller.h"
#include "platform/listen_socket.h"

namespace util {
namespace {

constexpr const char* kAllow = "GET, POST, HEAD, OPTIONS";
constexpr const char* kControlPaths[] = {"/updateBaseData", "/openDownloadTool", "/mock"};

void setCrossOriginHeaders(const httplib::Request& request, httplib::Response& response) {
  response.set_header("Access-Control-Allow-Origin", request.get_header_value("Origin"));
  response.set_header("Allow", kAllow);
  response.set_header("Access-Control-Allow-Headers",
                      "X-Requested-With, Content-Type, Accept, Origin, Authorization");
  response.set_header("Access-Control-Allow-Methods", "OPTIONS, GET, POST, HEAD");
}

}  // namespace

WebServer::WebServer() : server_(std::make_unique<httplib::Server>()) {}

WebServer::~WebServer() {
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

bool WebServer::start(const Routes& routes, Delegate* delegate, int port) {
  return start(routes, delegate, port, Options{});
}

bool WebServer::start(const Routes& routes, Delegate* delegate, int port, const Options& options) {
  httplib::Server& server = *server_;
  server.set_payload_max_length(options.maxBodyBytes);
  server.set_socket_options([](socket_t socket) {
    platform::configureListeningSocket(static_cast<std::intptr_t>(socket));
  });

  // Runs before the body is read, so a refused caller never gets that far.
  CallerPolicy policy{options.address, options.corsOrigins};
  server.set_pre_routing_handler(
      [policy](const httplib::Request& request, httplib::Response& response) {
        std::string origin = request.get_header_value("Origin");
        if (isAllowedCaller(policy, request.method, request.get_header_value("Host"),
                            request.has_header("Origin") ? &origin : nullptr)) {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        response.status = 403;
        return httplib::Server::HandlerResponse::Handled;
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
      server.Post(path, [delegate](const httplib::Request& request, httplib::Response& response) {
        setCrossOriginHeaders(request, response);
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
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only reaches a server that is already running; waiting here means
  // a destruction right after start cannot leave the thread listening.
  for (int waited = 0; !server_->is_running() && waited < 5000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace util
