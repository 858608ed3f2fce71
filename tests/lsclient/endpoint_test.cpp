/*
 * Runs the client agent against a simulated local server to check how it picks the address its
 * requests go to. The registry entries deviceId, wxMockIp and isMaster decide whether a
 * master-address lookup goes to this machine first. The lookup's answer, set through the simulated
 * shop's masterIp or spoiled by a fault, decides where the login goes and which error lines are
 * logged. Once found, the address is kept across requests, so registry and shop state must be set
 * before the first request. A failed connect to the master drops the address and the next request
 * looks it up again, while a reply timeout keeps it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "common/text.h"
#include "lsclient/actions.h"
#include "support/sim_fixture.h"
#include "support/unaccepting_listener.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Expected error line logged when the lookup yields no usable address; in the table it is always
// followed by kNoEndpoint.
const std::wstring kLookupFailed = L"从本地获取主收银IP地址失败";
// Expected error line logged when a request has no address to go to, whether no lookup was tried
// or the lookup failed.
const std::wstring kNoEndpoint = L"激活信息或主收银IP异常，请求失败";

// One row of the discovery table: registry content, what the lookup answers, how it fails, and the
// expected login result, received actions and error lines.
struct DiscoveryCase {
  const char* name;
  std::map<std::string, std::string> registry;
  std::string masterIp;              // what the lookup answers
  std::optional<Fault> lookupFault;  // how the lookup misbehaves
  // What login returns.
  bool result;
  std::vector<std::string> received;  // by the local server, in order
  // Error lines in logged order, compared exactly; empty means none was logged.
  std::vector<std::wstring> errors;
};

class DiscoveryTest : public SimTest, public testing::WithParamInterface<DiscoveryCase> {};

TEST_P(DiscoveryTest, SignIn) {
  const DiscoveryCase& c = GetParam();
  // The registry is filled before the first request because the agent keeps what it found, so
  // later changes would not be seen (see AddressAndIdentityAreKeptBetweenRequests).
  for (const auto& [name, value] : c.registry) registry_.set(name, value);
  // An empty masterIp makes the lookup answer without an address, as in the lookupWithoutAddress
  // row.
  server_->withShop([&](Shop& shop) { shop.masterIp = c.masterIp; });
  // The fault applies only to the lookup action, so a login that does get sent is still answered
  // normally.
  if (c.lookupFault) server_->faults().set(ls_action::kFindMasterIp, *c.lookupFault);

  LSTcpResponse<LoginData> answer;
  EXPECT_EQ(agent_->login("2222", "583917", answer), c.result);
  // Actions are listed in arrival order; an empty list means nothing reached the local server, as
  // when deviceId is missing.
  EXPECT_EQ(server_->receivedActions(), c.received);
  EXPECT_EQ(errorLines(), c.errors);
}

const std::string kLogin = ls_action::kLogin;
const std::string kLookup = ls_action::kFindMasterIp;

// Without deviceId nothing is sent, even when isMaster is true. wxMockIp sends the login straight
// to that address with no lookup. isMaster equal to exactly "true" also skips the lookup, while
// "True" or "true " do not, since the match is case-sensitive and whole-text. With a lookup, an
// answer lacking masterIp, a refused connection or unreadable JSON all end with both error lines
// and no login. The last lambda names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Registry, DiscoveryTest,
    testing::Values(
        DiscoveryCase{"noDeviceIdSendsNothing",
                      {{"isMaster", "true"}},
                      "127.0.0.1",
                      {},
                      false,
                      {},
                      {kNoEndpoint}},
        DiscoveryCase{"overrideWins",
                      {{"deviceId", "d"}, {"wxMockIp", "127.0.0.1"}, {"isMaster", "false"}},
                      "",
                      {},
                      true,
                      {kLogin},
                      {}},
        DiscoveryCase{
            "master", {{"deviceId", "d"}, {"isMaster", "true"}}, "", {}, true, {kLogin}, {}},
        DiscoveryCase{"masterIsCaseSensitive",
                      {{"deviceId", "d"}, {"isMaster", "True"}},
                      "127.0.0.1",
                      {},
                      true,
                      {kLookup, kLogin},
                      {}},
        DiscoveryCase{"masterIsWholeText",
                      {{"deviceId", "d"}, {"isMaster", "true "}},
                      "127.0.0.1",
                      {},
                      true,
                      {kLookup, kLogin},
                      {}},
        DiscoveryCase{"lookupWithoutAddress",
                      {{"deviceId", "d"}},
                      "",
                      {},
                      false,
                      {kLookup},
                      {kLookupFailed, kNoEndpoint}},
        DiscoveryCase{"lookupRefusedDespiteAddress",
                      {{"deviceId", "d"}},
                      "127.0.0.1",
                      Fault{.mode = "refuse"},
                      false,
                      {kLookup},
                      {kLookupFailed, kNoEndpoint}},
        DiscoveryCase{"lookupUnreadable",
                      {{"deviceId", "d"}},
                      "127.0.0.1",
                      Fault{.mode = "invalidJson"},
                      false,
                      {kLookup},
                      {kLookupFailed, kNoEndpoint}}),
    [](const testing::TestParamInfo<DiscoveryCase>& info) { return info.param.name; });

// Even with deviceId set in the registry, the lookup request carries an empty token and deviceId
// in header and body, the J_MOBILE request source and a fresh 32-character traceId.
TEST_F(SimTest, LookupGoesToThisMachineWithoutTokenOrIdentity) {
  registry_.set("deviceId", "dev-0001");
  LSTcpResponse<LoginData> answer;
  ASSERT_TRUE(agent_->login("2222", "583917", answer));
  // The lookup is the first request, so its log text is the first entry.
  std::string logged = wideToUtf8(log_.texts().at(0));
  // 9 is the length of "request=[", so begin points at the first character of the JSON.
  std::size_t begin = logged.find("request=[") + 9;
  // The JSON ends where the "]\n" closing the bracket starts; that offset minus begin is the
  // length to cut.
  nlohmann::json lookup = nlohmann::json::parse(logged.substr(begin, logged.find("]\n") - begin));
  EXPECT_EQ(lookup["action"], ls_action::kFindMasterIp);
  EXPECT_EQ(lookup["header"]["token"], "");
  EXPECT_EQ(lookup["header"]["deviceId"], "");
  EXPECT_EQ(lookup["header"]["requestSource"], "J_MOBILE");
  EXPECT_EQ(lookup["header"]["traceId"].get<std::string>().size(), 32u);
  EXPECT_EQ(lookup["body"]["deviceId"], "");
}

TEST_F(SimTest, AddressAndIdentityAreKeptBetweenRequests) {
  registry_.set("deviceId", "dev-0001");
  // ensureEndpoint performs only the lookup, with dev-0001 and the shop's default masterIp.
  ASSERT_TRUE(agent_->ensureEndpoint());
  // Neither a new identity nor a lost lookup answer changes what was found.
  registry_.set("deviceId", "dev-0002");
  server_->withShop([](Shop& shop) { shop.masterIp = ""; });
  LSTcpResponse<LoginData> answer;
  ASSERT_TRUE(agent_->login("2222", "583917", answer));
  // Only one lookup reached the server: the login reused the kept address instead of looking up
  // again.
  EXPECT_THAT(server_->receivedActions(), ElementsAre(ls_action::kFindMasterIp, ls_action::kLogin));
}

TEST_F(SimTest, UnreachableLookupFailsWithTransportLineFirst) {
  registry_.set("deviceId", "dev-0001");
  server_.reset();
  // discoverMasterAddress is called directly, so no request follows and kNoEndpoint is not logged.
  EXPECT_FALSE(agent_->discoverMasterAddress());
  std::vector<std::wstring> errors = errorLines();
  // Exactly two lines: the connection error naming the address tried, then kLookupFailed.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_THAT(errors[0], testing::StartsWith(L"请求LS失败，网络连接异常，ip=127.0.0.1，error="));
  EXPECT_EQ(errors[1], kLookupFailed);
}

// The local server on this machine names another master, which then goes
// away and comes back: the request after the failure looks it up again.
TEST_F(SimTest, LostMasterIsLookedUpAgain) {
  registry_.set("deviceId", "dev-0001");
  server_->withShop([](Shop& shop) { shop.masterIp = "127.0.0.2"; });
  const int port = server_->port();
  // The master listens on the local server's port, which the agent also uses for the named
  // address.
  auto master = startSampleServer("127.0.0.2", port);

  LSTcpResponse<LoginData> answer;
  ASSERT_TRUE(agent_->login("2222", "583917", answer));
  // The login went to the named master and not to the local server.
  EXPECT_THAT(master->receivedActions(), ElementsAre(ls_action::kLogin));

  master.reset();
  // Clearing the log makes errors[0] belong to the next attempt.
  log_.clear();
  // The connect to the stopped master fails, and the error line names 127.0.0.2.
  EXPECT_FALSE(agent_->login("2222", "583917", answer));
  std::vector<std::wstring> errors = errorLines();
  ASSERT_FALSE(errors.empty());
  EXPECT_THAT(errors[0], testing::StartsWith(L"请求LS失败，网络连接异常，ip=127.0.0.2，error="));

  // A fresh master on the same address and port; its received list starts empty.
  master = startSampleServer("127.0.0.2", port);
  ASSERT_TRUE(agent_->login("2222", "583917", answer));
  // There are two lookups: the first login's and this one's. The failed login sent none; it only
  // dropped the address, so this request looked it up again.
  EXPECT_THAT(server_->receivedActions(),
              ElementsAre(ls_action::kFindMasterIp, ls_action::kFindMasterIp));
  EXPECT_THAT(master->receivedActions(), ElementsAre(ls_action::kLogin));
}

// A master that has gone off the network (its connects go unanswered) is
// forgotten like one that refuses.
TEST_F(SimTest, UnansweredConnectForgetsTheMaster) {
  registry_.set("deviceId", "dev-0001");
  server_->withShop([](Shop& shop) { shop.masterIp = "127.0.0.2"; });
  const int port = server_->port();
  // A 300 ms timeout keeps the unanswered connect short. The agent is replaced before any request,
  // so nothing is kept yet.
  agent_ = makeAgent(port, std::chrono::milliseconds(300));
  {
    // Held for this block only, on the master's address and port, so connects there go unanswered.
    UnacceptingListener gone("127.0.0.2", port);
    // Unless fill succeeds, connects would still be answered and the test would not model a master
    // gone off the network.
    ASSERT_TRUE(gone.fill()) << "the system answered every connect";
    LSTcpResponse<LoginData> answer;
    EXPECT_FALSE(agent_->login("2222", "583917", answer));
    std::vector<std::wstring> errors = errorLines();
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors[0], testing::StartsWith(L"请求LS失败，网络连接异常，ip=127.0.0.2，error="));
    // This is a connect timeout, not a reply timeout, and it makes the agent drop the address.
    EXPECT_THAT(errors[0], testing::EndsWith(L"，desc=Connection timed out"));
  }
  // The listener was destroyed at the end of the block, freeing the address and port for a real
  // master.
  auto master = startSampleServer("127.0.0.2", port);
  LSTcpResponse<LoginData> answer;
  ASSERT_TRUE(agent_->login("2222", "583917", answer));
  // As in LostMasterIsLookedUpAgain, the second lookup shows the timed-out master was forgotten.
  EXPECT_THAT(server_->receivedActions(),
              ElementsAre(ls_action::kFindMasterIp, ls_action::kFindMasterIp));
  EXPECT_THAT(master->receivedActions(), ElementsAre(ls_action::kLogin));
}

TEST_F(SimTest, TimeOutKeepsTheMasterAddress) {
  // A 200 ms timeout bounds the wait for the silent login reply.
  agent_ = makeAgent(server_->port(), std::chrono::milliseconds(200));
  registry_.set("deviceId", "dev-0001");
  // The lookup is done first, so the following logins reuse its address.
  ASSERT_TRUE(agent_->ensureEndpoint());
  // times = 1 makes only the next login go unanswered; the one after is answered again.
  server_->faults().set(ls_action::kLogin, Fault{.mode = "silent", .times = 1});
  LSTcpResponse<LoginData> answer;
  EXPECT_FALSE(agent_->login("2222", "583917", answer));
  EXPECT_TRUE(agent_->login("2222", "583917", answer));
  // A single lookup: the reply timeout kept the address, unlike the connect failures above.
  EXPECT_THAT(server_->receivedActions(),
              ElementsAre(ls_action::kFindMasterIp, ls_action::kLogin, ls_action::kLogin));
}

}  // namespace
