// One request cycle (read a 20-line DC request, classify it, build and write
// a 10-line response) beside the floor: reading and writing the same bytes
// with plain file calls. Goal: the cycle at most 1.5 times the floor.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "exchange/txt_file.h"
#include "exchange/txt_request.h"
#include "exchange/txt_response.h"

namespace {

namespace fs = std::filesystem;

// Built once and shared by the setup's response and each timed cycle, so both benchmarks write
// answers made of the same ten lines.
const std::vector<std::string>& answerLines() {
  static const std::vector<std::string> lines = {
      "点菜成功！",   "桌号：0012",     "菜品：10001",  "数量：1",     "做法：少辣",
      "流水：000001", "合计：128.00元", "服务员：0001", "时间：12:30", "谢谢惠顾"};
  return lines;
}

struct Folder {
  Folder() {
    // The process id in the folder name keeps two runs from sharing files; setTxtFolder points the
    // exchange code here, where TxtRequest(3) and TxtResponse(3) are expected to find station 3's
    // files.
    path = fs::temp_directory_path() / ("tolvane-bench-" + std::to_string(::getpid())) / "TXT";
    fs::create_directories(path);
    setTxtFolder(path);
    // After the header and the order line come 19 dish lines with codes 10010 to 10028 (i from 0
    // to 18 gives "100" + "10" through "100" + "28"), each converted to the ANSI code page as the
    // file bytes are stored.
    std::string request = "DC   001\r\n" +
                          utf8ToAnsi("0012    0000000001 少辣不要香菜     00000001 0001 01 ") +
                          "\r\n";
    for (int i = 0; i < 19; ++i) {
      request += utf8ToAnsi("0012    100" + std::to_string(10 + i) +
                            "    1 少辣         00 0 00000001 1    4  ") +
                 "\r\n";
    }
    // T3.TXT is station 3's request, written once here rather than in the loop, so neither
    // benchmark times its creation.
    std::ofstream(path / "T3.TXT", std::ios::binary) << request;
    TxtResponse response(3);
    response.setHeader("DC  ", "001");
    for (const auto& line : answerLines()) response.addLine(line);
    // The floor writes these bytes; they are built through TxtResponse with the same ten lines a
    // cycle adds, so both write a response of the same make-up.
    answer = response.content();
  }
  ~Folder() {
    std::error_code ec;
    // Removes the per-process parent, not only TXT; the error_code overload keeps a failed removal
    // from throwing during static destruction at exit.
    fs::remove_all(path.parent_path(), ec);
  }
  fs::path path;
  std::string answer;
};

Folder& folder() {
  // The function-local static builds the folder on the first call from either benchmark and tears
  // it down at program exit.
  static Folder f;
  return f;
}

void RequestCycle(benchmark::State& state) {
  // Called before the loop so the first timed cycle does not pay for the folder and request file.
  folder();
  for (auto _ : state) {
    TxtRequest request(3);
    TxtResponse response(3);
    response.setHeader(request.typeCode(), request.machineNumber());
    for (const auto& line : answerLines()) response.addLine(line);
    bool ok = response.commit();
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(request.dataLines().size());
  }
}
BENCHMARK(RequestCycle);

void PlainFileFloor(benchmark::State& state) {
  Folder& f = folder();
  // The paths become strings once, outside the loop, so the floor times only the open, read, write
  // and close calls.
  const std::string in_path = (f.path / "T3.TXT").string();
  const std::string out_path = (f.path / "R3.TXT").string();
  for (auto _ : state) {
    std::string content;
    std::FILE* in = std::fopen(in_path.c_str(), "rb");
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) content.append(buffer, n);
    std::fclose(in);
    std::FILE* out = std::fopen(out_path.c_str(), "wb");
    std::fwrite(f.answer.data(), 1, f.answer.size(), out);
    std::fclose(out);
    benchmark::DoNotOptimize(content.size());
  }
}
BENCHMARK(PlainFileFloor);

}  // namespace

BENCHMARK_MAIN();
