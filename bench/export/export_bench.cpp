// The whole base-data export of a large shop from the local server stand-in,
// beside the floor under it: fetching and parsing the same answers into
// their records with no export logic. The export's peak heap use is reported
// beside the size of the JSON it fetched.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "allocation_counter.h"
#include "common/log.h"
#include "common/text.h"
#include "exchange/txt_file.h"
#include "local_server.h"
#include "lsclient/messages/catalogue.h"
#include "lsclient/messages/table_list.h"
#include "operations/request_processor.h"
#include "platform/program.h"
#include "platform/registry.h"
#include "synthetic_shop.h"

namespace {

constexpr int kDishPageSize = 500;  // what the export asks for

// Adds up the answers the client logs, to know how much JSON came in.
class AnswerBytesSink : public LogSink {
 public:
  void write(int level, std::wstring_view message) override {
    if (level != kLogSuccess) return;
    std::string text = wideToUtf8(message);
    std::size_t begin = text.find("\n  response=[");
    if (begin == std::string::npos || text.empty() || text.back() != ']') return;
    bytes += text.size() - (begin + 13) - 1;
  }
  std::int64_t bytes = 0;
};

// The synthetic shop's server, a registry naming this machine as the master,
// a TXT folder and a started processor whose client goes to the server.
class Stand {
 public:
  Stand() {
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
    if (!syntheticShop(ShopSize{}, shop, error)) fail(error);
    server_ = std::make_unique<LocalServer>(std::move(shop));
    if (!server_->start("127.0.0.1", 0, error)) fail(error);

    RequestProcessor::Options options;
    options.agent = LocalServerTcpAgent::Options{};
    options.agent->port = server_->port();
    options.cacheFile = folder_ / "config" / "config.json";
    processor_ = std::make_unique<RequestProcessor>(options);
    if (!processor_->start()) fail("the processor did not start");

    LSTcpResponse<LoginData> answer;
    if (!processor_->agent()->login("2222", "583917", answer) || !answer.success) {
      fail("the shop's manager could not sign in");
    }
    token_ = answer.data.token;
  }
  ~Stand() {
    processor_.reset();
    server_.reset();
    setTxtFolder({});
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", "");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  UpdateBaseDataRequest request() const {
    UpdateBaseDataRequest request;
    request.shopName = "好味道";
    request.baseStationModel = "WX";
    request.baseStationList = {{"1", "COM3"}, {"2", "COM4"}};
    request.orderingMachineList = {{"d1", "1", "001"}, {"d2", "2", "002"}};
    request.adminToken = token_;
    return request;
  }

  RequestProcessor& processor() { return *processor_; }
  int port() const { return server_->port(); }
  const std::string& token() const { return token_; }

 private:
  [[noreturn]] static void fail(const std::string& why) {
    std::cerr << "export bench: " << why << "\n";
    std::abort();
  }

  std::filesystem::path folder_;
  std::unique_ptr<LocalServer> server_;
  std::unique_ptr<RequestProcessor> processor_;
  std::string token_;
};

Stand& stand() {
  static Stand s;
  return s;
}

// Every fetch of the export, each answer read into its records and dropped.
// Counts the dish-list entries; false when a fetch fails.
bool fetchAll(LocalServerTcpAgent& agent, const std::string& token, std::int64_t& dishes) {
  dishes = 0;
  LSTcpResponse<TableListDataDTO> tables;
  if (!agent.queryTableList(token, tables) || !tables.success) return false;
  benchmark::DoNotOptimize(tables.data.tableList.data());
  LSTcpResponse<CookbookContentListDTO> categories;
  if (!agent.queryCookbookContent(token, categories) || !categories.success) return false;
  benchmark::DoNotOptimize(categories.data.contentList.data());
  LSTcpResponse<CookingMethodStockGroupListDTO> methods;
  if (!agent.queryCookingMethods(token, methods) || !methods.success) return false;
  benchmark::DoNotOptimize(methods.data.cookingMethodStockGroupList.data());
  for (int page = 1;; ++page) {
    LSTcpResponse<DishPageDTO> answer;
    if (!agent.queryDishPage(token, page, kDishPageSize, answer) || !answer.success) return false;
    dishes += static_cast<std::int64_t>(answer.data.dishList.size());
    benchmark::DoNotOptimize(answer.data.dishList.data());
    if (answer.data.completed) break;
  }
  LSTcpResponse<std::vector<LSTcpReasonConfigResponseDTO>> reasons;
  if (!agent.queryReasons(token, "FOOD_BACK", reasons) || !reasons.success) return false;
  benchmark::DoNotOptimize(reasons.data.data());
  return true;
}

void BM_ExportWholeShop(benchmark::State& state) {
  RequestProcessor& processor = stand().processor();
  const UpdateBaseDataRequest request = stand().request();
  std::size_t messages = 0;
  for (auto _ : state) {
    UpdateBaseDataResponse response;
    processor.updateBaseData(request, response);
    if (response.data.empty()) {
      state.SkipWithError("the export reported nothing");
      break;
    }
    messages = response.data.size();
  }
  // One more, untimed, for the heap it holds at its peak.
  UpdateBaseDataResponse response;
  allocation_counter::start();
  processor.updateBaseData(request, response);
  state.counters["peakHeapBytes"] = static_cast<double>(allocation_counter::stop());
  state.counters["messages"] = static_cast<double>(messages);
  state.counters["cachedDishes"] = static_cast<double>(processor.cache().size<DishInfoDTO>());
}
BENCHMARK(BM_ExportWholeShop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FetchAndParseFloor(benchmark::State& state) {
  LocalServerTcpAgent::Options options;
  options.port = stand().port();
  LocalServerTcpAgent agent(options);
  agent.start();
  std::int64_t dishes = 0;
  for (auto _ : state) {
    if (!fetchAll(agent, stand().token(), dishes)) {
      state.SkipWithError("a fetch failed");
      break;
    }
  }
  // Twice more, untimed: for the heap it holds at its peak, and with a sink
  // that adds up the answers' sizes (its own copies kept out of the peak).
  allocation_counter::start();
  bool fetched = fetchAll(agent, stand().token(), dishes);
  std::int64_t peak = allocation_counter::stop();
  AnswerBytesSink sink;
  setLogSink(&sink);
  fetched = fetched && fetchAll(agent, stand().token(), dishes);
  setLogSink(nullptr);
  agent.stop();
  if (!fetched) return;
  state.counters["fetchedJsonBytes"] = static_cast<double>(sink.bytes);
  state.counters["peakHeapBytes"] = static_cast<double>(peak);
  state.counters["dishListEntries"] = static_cast<double>(dishes);
}
BENCHMARK(BM_FetchAndParseFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
