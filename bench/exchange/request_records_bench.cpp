// A DC request of 20 dish lines read into its record through the column
// tables, beside the floor: the same fields taken by hand-written
// extractField calls into plain strings. The tables should cost little over
// the floor; the log is off in both.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/field.h"
#include "common/text.h"
#include "exchange/request_records.h"

namespace {

const std::vector<std::string>& orderLines() {
  static const std::vector<std::string> lines = [] {
    setAnsiCodePage(936);
    std::vector<std::string> l = {utf8ToAnsi("0012    0000000001 少辣不要香菜 00000001 0001 01 ")};
    for (int i = 0; i < 20; ++i) {
      l.push_back(utf8ToAnsi("0012    100" + std::to_string(10 + i) +
                             "    1 少辣         00 0 00000001 1    4  "));
    }
    return l;
  }();
  return lines;
}

void BM_OrderRecordFromTables(benchmark::State& state) {
  const auto& lines = orderLines();
  for (auto _ : state) {
    OrderDishRequest record;
    record.parse(lines);
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(BM_OrderRecordFromTables);

void BM_OrderFieldsByHand(benchmark::State& state) {
  const auto& lines = orderLines();
  constexpr unsigned T = FieldTrim;
  for (auto _ : state) {
    std::vector<std::string> fields;
    fields.reserve(4 + 9 * lines.size());
    const std::string& first = lines.front();
    fields.push_back(extractField(first, 0, 4, T | FieldZeroPad));
    fields.push_back(extractField(first, 8, 10, T));
    fields.push_back(extractField(first, 19, 12, T | FieldToUtf8));
    fields.push_back(extractField(first, 37, 8, T));
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      fields.push_back(extractField(line, 0, 7, T));
      fields.push_back(extractField(line, 8, 5, T));
      fields.push_back(extractField(line, 14, 4, T));
      fields.push_back(extractField(line, 19, 12, T | FieldToUtf8));
      fields.push_back(extractField(line, 32, 2, T));
      fields.push_back(extractField(line, 35, 1, T));
      fields.push_back(extractField(line, 37, 8, T));
      fields.push_back(extractField(line, 46, 4, T));
      fields.push_back(extractField(line, 51, 2, T));
    }
    benchmark::DoNotOptimize(fields);
  }
}
BENCHMARK(BM_OrderFieldsByHand);

}  // namespace
