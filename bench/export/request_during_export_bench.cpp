// What a waiter feels while the base data is exported: the latency of one
// handheld request through the whole request cycle (the window's log line,
// the request read, handled and answered, the acknowledgement's log line)
// while an export of the 20,000-dish synthetic shop runs beside it, and the
// same requests with no export running. Both log to a real log file, as the
// proxy does. The time of each repetition is the 99th percentile of its
// requests (manual time); the ratio of the two is the figure.
//
// Start-up: the time from a processor's construction (which loads the
// 20,000-dish cache file the export saved) to the first request served,
// beside the load of that cache file alone.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "common/log.h"
#include "export_stand.h"
#include "host/cfc_log.h"

namespace {

using Clock = std::chrono::steady_clock;

// Requests come one after another with this pause between them, like
// handhelds on several stations, not as a flood that would hold the lock.
constexpr auto kPause = std::chrono::microseconds(1000);
constexpr int kStation = 3;
// A request without a local-server call or a catalogue look-up: what it
// waits for is the processor and the log, not the stand-in server the
// export keeps busy.
constexpr const char* kRequest = "ZZCC 001\r\n";

// The real log, in the stand's folder, installed for one benchmark.
class RealLog {
 public:
  RealLog() : log_(stand().folder() / "log", [] { return std::chrono::system_clock::now(); }) {
    log_.init(L"", 31);
    setLogSink(&log_);
  }
  ~RealLog() { setLogSink(nullptr); }

 private:
  CFCLog log_;
};

double handheldRequest(RequestProcessor& processor) {
  Clock::time_point start = Clock::now();
  writeLog(kLogSuccess, L"收到基站[%d]的请求，并开始处理", kStation);
  if (processor.process(kStation)) {
    writeLog(kLogSuccess, L"回执基站[%d]的请求成功", kStation);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  auto rank = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank),
                   values.end());
  return values[rank];
}

void reportLatencies(benchmark::State& state, const std::vector<double>& latencies) {
  state.SetIterationTime(percentile(latencies, 0.99));
  state.counters["requests"] = static_cast<double>(latencies.size());
  state.counters["p50_ms"] = percentile(latencies, 0.5) * 1e3;
  state.counters["max_ms"] = *std::max_element(latencies.begin(), latencies.end()) * 1e3;
}

void writeRequestFile() {
  std::ofstream(stand().folder() / "TXT" / ("T" + std::to_string(kStation) + ".TXT"),
                std::ios::binary)
      << kRequest;
}

void BM_RequestDuringExport(benchmark::State& state) {
  RequestProcessor& processor = stand().processor();
  const UpdateBaseDataRequest request = stand().request();
  writeRequestFile();
  RealLog log;
  for (auto _ : state) {
    std::atomic<bool> exported{false};
    std::thread exporter([&] {
      UpdateBaseDataResponse response;
      processor.updateBaseData(request, response);
      exported = true;
    });
    std::vector<double> latencies;
    while (!exported) {
      latencies.push_back(handheldRequest(processor));
      std::this_thread::sleep_for(kPause);
    }
    exporter.join();
    reportLatencies(state, latencies);
  }
}
BENCHMARK(BM_RequestDuringExport)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RequestWithoutExport(benchmark::State& state) {
  RequestProcessor& processor = stand().processor();
  writeRequestFile();
  RealLog log;
  constexpr int kRequests = 1500;  // about as many as an export lasts
  for (auto _ : state) {
    std::vector<double> latencies;
    for (int i = 0; i < kRequests; ++i) {
      latencies.push_back(handheldRequest(processor));
      std::this_thread::sleep_for(kPause);
    }
    reportLatencies(state, latencies);
  }
}
BENCHMARK(BM_RequestWithoutExport)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The cache file of a whole export, written once.
void ensureFullCacheFile() {
  static const bool saved = [] {
    UpdateBaseDataResponse response;
    stand().processor().updateBaseData(stand().request(), response);
    return stand().processor().cache().size<DishInfoDTO>() > 0;
  }();
  if (!saved) failStand("the export cached no dish");
}

void BM_StartUpToFirstRequest(benchmark::State& state) {
  ensureFullCacheFile();
  writeRequestFile();
  for (auto _ : state) {
    auto processor = std::make_unique<RequestProcessor>(stand().processorOptions());
    bool served = processor->start() && processor->process(kStation);
    state.PauseTiming();  // its end is no part of the start
    bool loaded = processor->cache().size<DishInfoDTO>() > 0;
    processor.reset();
    state.ResumeTiming();
    if (!served || !loaded) {
      state.SkipWithError("no request served from the loaded cache");
      break;
    }
  }
  state.counters["cacheFileBytes"] =
      static_cast<double>(std::filesystem::file_size(stand().cacheFile()));
}
BENCHMARK(BM_StartUpToFirstRequest)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CacheFileLoadFloor(benchmark::State& state) {
  ensureFullCacheFile();
  for (auto _ : state) {
    auto cache = std::make_unique<CatalogueCache>(stand().cacheFile());
    state.PauseTiming();
    benchmark::DoNotOptimize(cache->size<DishInfoDTO>());
    cache.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CacheFileLoadFloor)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
