/*
 * Checks util::isAllowedCaller and util::isOwnOrigin against tables of method, Host header and
 * optional Origin header. Each case builds its origin string only when the table gives one and
 * passes a pointer to it or nullptr, so a missing Origin header is told apart from an empty one.
 * The first table, under a policy of one listening address and one extra origin, shows which
 * loopback hosts and origins are served and which lookalikes are refused. The second shows what
 * counts as the console's own page.
 */
#include "control/local_caller.h"

#include <gtest/gtest.h>

namespace {

struct CallerCase {
  const char* method;
  const char* host;
  const char* origin;  // nullptr: no Origin header
  bool allowed;
};

class Callers : public ::testing::TestWithParam<CallerCase> {};

TEST_P(Callers, AreServedOnlyFromThisMachine) {
  // The policy names the address the service listens on and one origin allowed besides the
  // loopback ones.
  util::CallerPolicy policy{"127.0.0.1", {"http://pos.example:8080"}};
  const CallerCase& c = GetParam();
  std::string origin = c.origin ? c.origin : "";
  EXPECT_EQ(util::isAllowedCaller(policy, c.method, c.host, c.origin ? &origin : nullptr),
            c.allowed)
      << c.method << " host=" << c.host << " origin=" << origin;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Callers,
    ::testing::Values(CallerCase{"POST", "127.0.0.1:1484", nullptr, true},
                      CallerCase{"POST", "localhost:1484", "http://localhost:3000", true},
                      CallerCase{"POST", "LOCALHOST", "http://127.0.0.1", true},
                      CallerCase{"OPTIONS", "[::1]:1484", "http://[::1]:5173", true},
                      CallerCase{"POST", "", nullptr, true},
                      CallerCase{"POST", "127.0.0.1:1484", "http://pos.example:8080", true},
                      CallerCase{"POST", "127.0.0.1:1484", "http://evil.example", false},
                      CallerCase{"OPTIONS", "127.0.0.1:1484", "https://localhost", false},
                      CallerCase{"POST", "127.0.0.1:1484", "http://localhost.evil.example", false},
                      CallerCase{"POST", "127.0.0.1:1484", "null", false},
                      CallerCase{"GET", "127.0.0.1:1484", "http://evil.example", true},
                      CallerCase{"POST", "evil.example:1484", nullptr, false},
                      CallerCase{"POST", "rebound.example", "http://rebound.example", false}));

TEST(Callers, AStarAllowsEveryOriginAndTheListeningAddressIsAHost) {
  util::CallerPolicy policy{"192.168.1.5", {"*"}};
  std::string origin = "http://anything.example";
  EXPECT_TRUE(util::isAllowedCaller(policy, "POST", "192.168.1.5:1484", &origin));
  EXPECT_FALSE(util::isAllowedCaller(policy, "POST", "192.168.1.6:1484", &origin));
}

struct OwnOriginCase {
  const char* host;
  const char* origin;  // nullptr: no Origin header
  bool own;
};

class ConsoleCallers : public ::testing::TestWithParam<OwnOriginCase> {};

TEST_P(ConsoleCallers, AreTheConsolesOwnPageOrCarryNoOrigin) {
  const OwnOriginCase& c = GetParam();
  std::string origin = c.origin ? c.origin : "";
  EXPECT_EQ(util::isOwnOrigin(c.host, c.origin ? &origin : nullptr), c.own)
      << "host=" << c.host << " origin=" << origin;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleCallers,
    ::testing::Values(OwnOriginCase{"127.0.0.1:1484", nullptr, true},
                      OwnOriginCase{"127.0.0.1:1484", "http://127.0.0.1:1484", true},
                      OwnOriginCase{"LocalHost:1484", "http://localhost:1484", true},
                      OwnOriginCase{"127.0.0.1:1484", "http://localhost:1484", false},
                      OwnOriginCase{"127.0.0.1:1484", "http://127.0.0.1:3000", false},
                      OwnOriginCase{"127.0.0.1:1484", "https://127.0.0.1:1484", false},
                      OwnOriginCase{"127.0.0.1:1484", "http://127.0.0.1:1484/", false},
                      OwnOriginCase{"127.0.0.1:1484", "null", false},
                      OwnOriginCase{"", "http://", false}));

}  // namespace
