/*
 * Builds the benchmark environment once per process. It makes a temporary folder holding a
 * registry file that marks this device as master, plus a TXT folder. It then serves the synthetic
 * shop from a local server on a free port, starts a processor whose agent points at that server,
 * and signs in to keep the manager's token. The registry variable and the TXT folder are set
 * before the processor starts, and the server's port is known only after it has started; the
 * destructor undoes these steps in reverse order.
 */
#include "export_stand.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "common/log.h"
#include "common/text.h"
#include "exchange/txt_file.h"
#include "platform/program.h"
#include "platform/registry.h"
#include "synthetic_shop.h"

void failStand(const std::string& why) {
  std::cerr << "export bench: " << why << "\n";
  std::abort();
}

Stand::Stand() {
  folder_ = std::filesystem::temp_directory_path() /
            ("tolvane-bench-export-" + std::to_string(platform::processId()));
  std::filesystem::create_directories(folder_ / "TXT");
  nlohmann::json registry;
  registry[platform::kInstallationKey] = {{"deviceId", "bench-device"}, {"isMaster", "true"}};
  std::ofstream(folder_ / "registry.json") << registry.dump();
  platform::setEnvironmentVariable("TOLVANE_REGISTRY", pathToUtf8(folder_ / "registry.json"));
  setTxtFolder(folder_ / "TXT");
  setLogSink(nullptr);

  Shop shop;
  std::string error;
  // Any failure aborts the program through failStand, since no benchmark can run without the
  // stand.
  if (!syntheticShop(ShopSize{}, shop, error)) failStand(error);
  server_ = std::make_unique<LocalServer>(std::move(shop));
  // Port 0 lets the system choose a free port; port() then reports it, and processorOptions passes
  // it to the agent.
  if (!server_->start("127.0.0.1", 0, error)) failStand(error);

  processor_ = std::make_unique<RequestProcessor>(processorOptions());
  if (!processor_->start()) failStand("the processor did not start");

  LSTcpResponse<LoginData> answer;
  if (!processor_->agent()->login("2222", "583917", answer) || !answer.success) {
    failStand("the shop's manager could not sign in");
  }
  // Kept for request(), which puts it in adminToken, and for benchmarks that fetch directly.
  token_ = answer.data.token;
}

Stand::~Stand() {
  // The processor, whose agent talks to the server, goes first; then the global TXT folder and
  // registry variable are cleared before their folder is removed.
  processor_.reset();
  server_.reset();
  setTxtFolder({});
  platform::setEnvironmentVariable("TOLVANE_REGISTRY", "");
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

RequestProcessor::Options Stand::processorOptions() const {
  RequestProcessor::Options options;
  options.agent = LocalServerTcpAgent::Options{};
  options.agent->port = server_->port();
  options.cacheFile = cacheFile();
  return options;
}

UpdateBaseDataRequest Stand::request() const {
  UpdateBaseDataRequest request;
  request.shopName = "好味道";
  request.baseStationModel = "WX";
  request.baseStationList = {{"1", "COM3"}, {"2", "COM4"}};
  request.orderingMachineList = {{"d1", "1", "001"}, {"d2", "2", "002"}};
  request.adminToken = token_;
  return request;
}

Stand& stand() {
  // Made on first call, so only benchmark programs that use the stand pay for the server and the
  // sign-in.
  static Stand s;
  return s;
}
