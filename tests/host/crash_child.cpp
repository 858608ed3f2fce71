// Installs the crash handler and dies, so that a test can look at the dump it
// leaves in Dump/ beside this program: of SIGSEGV by default, of its stack
// overflowing with the argument "overflow", of the stack of a control-service
// worker thread overflowing with "worker-overflow".
#include <csignal>
#include <cstdint>
#include <cstring>

#include "control/web_server.h"
#include "host/crash_dump.h"

namespace {

volatile bool g_bottom = false;  // never set: keeps the recursion endless

int deeper(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (g_bottom) return frame[0];
  return deeper(depth + 1) + frame[0];
}

class Overflowing final : public util::WebServer::Delegate {
 public:
  void handleRequest(const httplib::Request&, httplib::Response& response) override {
    response.status = deeper(0);
  }
};

int overflowAWorker() {
  Overflowing delegate;
  util::WebServer server;
  if (!server.start({{"/overflow", "POST"}}, &delegate, 0)) return 2;
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(60, 0);
  client.Post("/overflow", "{}", "application/json");  // never answered: the worker dies
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  installCrashHandler();
  if (argc > 1 && std::strcmp(argv[1], "overflow") == 0) return deeper(0);
  if (argc > 1 && std::strcmp(argv[1], "worker-overflow") == 0) return overflowAWorker();
#ifdef _WIN32
  // raise() there ends the process without an exception: fault for real.
  volatile std::uintptr_t nowhere = 0;
  *reinterpret_cast<volatile int*>(nowhere) = 1;
#else
  std::raise(SIGSEGV);
#endif
  return 0;
}
