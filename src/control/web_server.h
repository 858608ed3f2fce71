#ifndef TOLVANE_CONTROL_WEB_SERVER_H_
#define TOLVANE_CONTROL_WEB_SERVER_H_

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace util {

// The local HTTP service through which the point-of-sale front end controls
// the proxy. Requests on registered routes go to the delegate on one of the
// server's worker threads; everything else is answered by the server itself.
//
// Only callers on this machine are served: the service listens on the given
// address (loopback by default), refuses with 403 a request whose Host header
// names another host (a page that rebinds its own name to this machine gets
// nothing), and a POST or OPTIONS whose Origin is not a loopback origin nor
// one of the allowed origins, before the body is read. Requests without
// Origin (the front end's own HTTP client) are served.
//
// Any program on the machine, and any page in its browser, can connect, so
// no client can stall or fill the service: each connection has a thread of
// its own and those over the limit are answered 503 at once; a request must
// arrive whole within its time (408), a connection with no request begun is
// closed after the idle time, heads are bounded (431), and a body over the
// size limit gets 413 however it is sent (chunked included); a POST without
// length has an empty body. See RequestFraming.
//
// The cross-origin headers go only with the front end's routes
// ("/updateBaseData", "/openDownloadTool", "/mock"); other routes answer
// without them, so a page of another origin cannot read their answers.
class WebServer {
 public:
  class Delegate {
   public:
    virtual void handleRequest(const httplib::Request& request, httplib::Response& response) = 0;
    virtual ~Delegate() = default;
  };

  struct Options {
    std::string address = "127.0.0.1";
    // Browser origins allowed besides loopback ones; "*" allows every origin.
    std::vector<std::string> corsOrigins;
    std::size_t maxBodyBytes = 1024 * 1024;
    // From the first byte of a request to its last.
    std::chrono::milliseconds requestTime{5000};
    // A connection with no request begun for this long is closed.
    std::chrono::milliseconds idleTime{2000};
    // Connections served at once: more than a browser opens to one host and
    // than a handful of stalled clients can take.
    std::size_t maxConnections = 256;
  };

  // Path to method ("GET" or "POST"; other methods are ignored).
  using Routes = std::map<std::string, std::string>;

  WebServer();
  // Stops the server and waits for its threads, the connections' included
  // (a request being answered is answered to its end).
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds, then serves on a thread of its own. False when the address or
  // port cannot be bound (nothing is served then). Port 0 takes any free port.
  bool start(const Routes& routes, Delegate* delegate, int port);
  bool start(const Routes& routes, Delegate* delegate, int port, const Options& options);

  // The port actually bound (0 before a successful start).
  int port() const { return port_; }

 private:
  class Listener;

  std::unique_ptr<Listener> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace util

#endif  // TOLVANE_CONTROL_WEB_SERVER_H_
