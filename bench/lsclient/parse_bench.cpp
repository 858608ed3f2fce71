// Reading a 1 MB answer into its response record, beside parsing the same
// text into a plain nlohmann document.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/json_fields.h"
#include "lsclient/envelope.h"

namespace {

// Shaped like a catalogue answer: many records of texts, numbers and flags.
struct Item {
  std::string dishId;
  std::string dishName;
  std::string unitName;
  std::int32_t sort = 0;
  double price = 0;
  bool soldOut = false;
  std::vector<std::string> tags;

  // The same list of key and member pairs serves both toJsonText and fromJsonText here. Its key
  // names and value kinds decide the text written and what a read accepts.
  template <class Fields>
  void jsonFields(Fields& f) {
    f("dishId", dishId);
    f("dishName", dishName);
    f("unitName", unitName);
    f("sort", sort);
    f("price", price);
    f("soldOut", soldOut);
    f("tags", tags);
  }
};

// The data part of the answer: a count and the records it counts.
struct Page {
  std::int32_t total = 0;
  std::vector<Item> list;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("total", total);
    f("list", list);
  }
};

// Builds 6000 items whose ids run from "D100000". Prices run from 38.5 upward in steps of 1, and
// every seventh item is sold out (i = 0, 7, 14, …). total is set after the loop, so it equals the
// list's size, 6000.
std::string megabyteAnswer() {
  LSTcpResponse<Page> answer;
  answer.success = true;
  // A fixed 32-character trace id, so the envelope carries a value like a real answer's.
  answer.traceId = "0123456789abcdef0123456789abcdef";
  for (int i = 0; answer.data.list.size() < 6000; ++i) {
    Item item;
    item.dishId = "D" + std::to_string(100000 + i);
    item.dishName = "招牌红烧肉" + std::to_string(i);
    item.unitName = "份";
    item.sort = i;
    item.price = 38.5 + i;
    item.soldOut = i % 7 == 0;
    item.tags = {"热菜", "推荐"};
    answer.data.list.push_back(item);
  }
  answer.data.total = static_cast<std::int32_t>(answer.data.list.size());
  std::string text, error;
  json_fields::toJsonText(answer, text, error);
  return text;
}

const std::string& answerText() {
  // Built once on first call and shared by both benchmarks, outside the timed loops.
  static const std::string text = megabyteAnswer();
  return text;
}

void BM_ParseIntoResponseRecord(benchmark::State& state) {
  const std::string& text = answerText();
  for (auto _ : state) {
    // A new record each pass, so no capacity from the last pass is reused.
    LSTcpResponse<Page> response;
    std::string error;
    // A failed read stops the benchmark with the reader's own error text.
    if (!json_fields::fromJsonText(text, response, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(response.data.list.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseIntoResponseRecord);

void BM_ParseIntoNlohmannDocument(benchmark::State& state) {
  const std::string& text = answerText();
  for (auto _ : state) {
    // Baseline: a generic parse of the same bytes, with no mapping into fields.
    nlohmann::json document = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(document.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseIntoNlohmannDocument);

}  // namespace
