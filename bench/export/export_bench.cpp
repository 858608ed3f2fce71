// The whole base-data export of a large shop from the local server stand-in,
// beside the floor under it: fetching and parsing the same answers into
// their records with no export logic. The export's peak heap use is reported
// beside the size of the JSON it fetched.

#include <benchmark/benchmark.h>

#include <string>

#include "allocation_counter.h"
#include "common/log.h"
#include "common/text.h"
#include "export_stand.h"
#include "lsclient/messages/catalogue.h"
#include "lsclient/messages/table_list.h"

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
