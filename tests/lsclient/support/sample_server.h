#ifndef TOLVANE_TESTS_LSCLIENT_SUPPORT_SAMPLE_SERVER_H_
#define TOLVANE_TESTS_LSCLIENT_SUPPORT_SAMPLE_SERVER_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "local_server.h"

// The sample shop (TOLVANE_SAMPLE_SHOP) and its local server run in the
// test's own process. Failures are reported as test failures where they
// happen; a server that cannot listen is still returned, with port 0.

inline Shop sampleShop() {
  Shop shop;
  std::string error;
  EXPECT_TRUE(loadShop(TOLVANE_SAMPLE_SHOP, shop, error)) << error;
  return shop;
}

// A server for `address`, on `port` (0: a free one).
inline std::unique_ptr<LocalServer> startSampleServer(const std::string& address = "127.0.0.1",
                                                      int port = 0, Shop shop = sampleShop()) {
  auto server = std::make_unique<LocalServer>(std::move(shop));
  std::string error;
  EXPECT_TRUE(server->start(address, port, error)) << error;
  return server;
}

#endif  // TOLVANE_TESTS_LSCLIENT_SUPPORT_SAMPLE_SERVER_H_
