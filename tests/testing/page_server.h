#ifndef TOLVANE_TESTS_TESTING_PAGE_SERVER_H_
#define TOLVANE_TESTS_TESTING_PAGE_SERVER_H_

// A web site of a test's own: one page at "/", for the browser tests that
// need a page of another origin than the proxy's.

#include <httplib.h>

#include <string>
#include <thread>
#include <utility>

// Serves one page at "/" from the given loopback address, on a port of its own.
class PageServer {
 public:
  PageServer(const std::string& address, std::string page) : page_(std::move(page)) {
    server_.Get("/", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(page_, "text/html; charset=utf-8");
    });
    port_ = server_.bind_to_any_port(address);
    if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~PageServer() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

  int port() const { return port_; }

 private:
  std::string page_;
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
};

#endif  // TOLVANE_TESTS_TESTING_PAGE_SERVER_H_
