// Lines per second through the log to its file, beside the floor of the same
// bytes appended with a bare open/append/close per line. The ratio of the two
// is the log's own cost (goal: at most 1.5x the floor).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "common/text.h"
#include "host/cfc_log.h"
#include "platform/program.h"

namespace {

std::filesystem::path benchFolder(const char* name) {
  auto folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void BM_LogLine(benchmark::State& state) {
  auto folder = benchFolder("tolvane-log-bench");
  CFCLog log(folder, [] { return std::chrono::system_clock::now(); });
  log.init(L"", 31);
  int station = 3;
  for (auto _ : state) {
    log.log(kLogSuccess, L"收到基站[%d]的请求，并开始处理", station);
  }
  state.SetItemsProcessed(state.iterations());
  std::filesystem::remove_all(folder);
}

void BM_BareAppend(benchmark::State& state) {
  auto folder = benchFolder("tolvane-append-bench");
  auto file = folder / "bare.log";
  // The same bytes the log writes for that line.
  std::string line = "2024/01/31 08:05:03.042 4120 5236 " + utf8ToAnsi("[成功] 收到基站[3]的请求，并开始处理") + "\r\n";
  for (auto _ : state) {
    std::FILE* f = platform::openFile(file, "ab");
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations());
  std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_LogLine);
BENCHMARK(BM_BareAppend);
BENCHMARK_MAIN();
