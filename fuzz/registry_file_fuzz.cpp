// The registry file as the machine keeps it: the installation's values and
// the proxy's settings read from it, the settings put to use (the sign-in
// line descrambled with the offsets they name, the device identity and master
// address looked up), and the one value the proxy writes written into it.
#include "exchange/request_records.h"
#include "lsclient/local_server_tcp_agent.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "support/fuzz_support.h"

namespace {

// A handheld's scrambled sign-in line, as the request file carries it.
const std::vector<std::string> kScrambledSignIn = {"!3ABCDEFGHIJKLMNOPQRSTxx"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prepareFuzzProcess();
  writeScratchFile(fuzzRegistryFile(), textOf(data, size));

  for (const char* name : {"deviceId", "isMaster", "wxMockIp", "enableWX", "wxModel"}) {
    expect(platform::readRegistryValue(platform::kInstallationKey, name).size() < 256,
           "a value read is shorter than 256 bytes");
  }
  const platform::ProxySettings settings = platform::readProxySettings();
  expect(settings.signInScrambleOffsets.size() == 45, "there are 45 sign-in offsets");

  LoginRequest login;
  login.parse(kScrambledSignIn);
  LocalServerTcpAgent agent(LocalServerTcpAgent::Options::fromSettings());
  agent.ensureEndpoint();

  if (platform::writeRegistryValue(platform::kInstallationKey, "wxModel", "wxsyx.exe")) {
    expect(platform::readRegistryValue(platform::kInstallationKey, "wxModel") == "wxsyx.exe",
           "a value written reads back");
  }
  return 0;
}
