#ifndef TOLVANE_SIM_LOCALSERVER_LOCAL_SERVER_H_
#define TOLVANE_SIM_LOCALSERVER_LOCAL_SERVER_H_

#include <functional>
#include <mutex>
#include <string>

#include "faults.h"
#include "floor.h"
#include "frame_server.h"
#include "lsclient/sealing.h"
#include "router.h"
#include "sessions.h"
#include "shop.h"

// The local-server stand-in: a shop, its sign-in sessions, the faults in
// force, and the actions that answer over the frame server. Usable in a test
// process as it is, or as the localserver-sim program.
//
//   LocalServer server(shop);
//   server.start("127.0.0.1", 0, error);   // a free port: server.port()
//   server.faults().set("/base/basic/sso/loginByMobile", Fault{.mode = "close"});
class LocalServer {
 public:
  explicit LocalServer(Shop shop, SealingTexts sealing = SealingTexts{});

  bool start(const std::string& address, int port, std::string& error) {
    return server_.start(address, port, error);
  }
  int port() const { return server_.port(); }
  void stop() { server_.stop(); }

  FaultTable& faults() { return faults_; }
  Sessions& sessions() { return sessions_; }
  const SealingTexts& sealing() const { return sealing_; }
  // The action of every request received so far, in arrival order.
  std::vector<std::string> receivedActions() const { return router_.received(); }
  // Shows each request as it arrives (see ActionRouter::watch).
  void watchRequests(ActionRouter::Watcher watcher) { router_.watch(std::move(watcher)); }

  // Where the actions tell, one line each, what they changed on the floor
  // (the program prints the lines). Set before start; none by default.
  void setJournal(std::function<void(const std::string&)> journal) {
    journal_ = std::move(journal);
  }
  void journal(const std::string& line) const {
    if (journal_) journal_(line);
  }
  std::vector<nlohmann::json> receivedBodies(const std::string& action) const {
    return router_.receivedBodies(action);
  }

  // The shop, read or changed under its lock (actions run on several threads).
  template <class F>
  auto withShop(F&& f) {
    std::lock_guard lock(shop_mutex_);
    return f(shop_);
  }
  // The shop with its live orders, under the same lock.
  template <class F>
  auto withFloor(F&& f) {
    std::lock_guard lock(shop_mutex_);
    return f(shop_, floor_);
  }

 private:
  std::mutex shop_mutex_;
  Shop shop_;
  Floor floor_;  // after shop_, from which it is seeded
  const SealingTexts sealing_;
  Sessions sessions_;
  FaultTable faults_;
  std::function<void(const std::string&)> journal_;
  ActionRouter router_;
  FrameServer server_;  // last: stops before what its actions use goes away
};

#endif  // TOLVANE_SIM_LOCALSERVER_LOCAL_SERVER_H_
