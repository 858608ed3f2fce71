// Reading a 500-dish page answer (about 1 MB, built from the sample shop's
// dishes) into DishInfoDTO records, beside parsing the same text into a
// plain nlohmann document.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "common/json_fields.h"
#include "lsclient/envelope.h"
#include "lsclient/messages/catalogue.h"
#include "shop.h"

namespace {

// Loads the sample shop and cycles through its dishes until the page holds 500, so a shop with 30
// dishes gives copy 30 from dish 0 as "<id>-30". Each copy gets its own id suffix and introduction
// text. Returns an empty text if the shop fails to load or has no dishes.
std::string pageAnswer() {
  Shop shop;
  std::string error;
  if (!loadShop(TOLVANE_SAMPLE_SHOP, shop, error) || shop.dishes.empty()) return {};
  LSTcpResponse<DishPageDTO> answer;
  answer.success = true;
  answer.data.completed = true;
  // The loop ends on the list's size, not on i, so i only picks the source dish and numbers the
  // copy.
  for (int i = 0; answer.data.dishList.size() < 500; ++i) {
    DishInfoDTO dish = shop.dishes[static_cast<std::size_t>(i) % shop.dishes.size()];
    dish.dishId += "-" + std::to_string(i);
    dish.introduce = "选用当季食材，现点现做，口味鲜香，" + std::to_string(i);
    answer.data.dishList.push_back(std::move(dish));
  }
  std::string text;
  json_fields::toJsonText(answer, text, error);
  return text;
}

const std::string& answerText() {
  // The static is built once, on first use, and shared by both benchmarks, so building the text is
  // never timed.
  static const std::string text = pageAnswer();
  return text;
}

void BM_DishPageIntoRecords(benchmark::State& state) {
  const std::string& text = answerText();
  for (auto _ : state) {
    // A fresh record each iteration, so every pass reads into empty lists rather than reusing the
    // last page's storage.
    LSTcpResponse<DishPageDTO> response;
    std::string error;
    if (!json_fields::fromJsonText(text, response, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    // Keeps the parsed list observable so the read is not optimised away.
    benchmark::DoNotOptimize(response.data.dishList.data());
  }
  // Iterations times text size gives Google Benchmark its throughput figure, comparable with the
  // nlohmann run.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // Reports the answer's size beside the timing.
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DishPageIntoRecords);

void BM_DishPageIntoNlohmannDocument(benchmark::State& state) {
  const std::string& text = answerText();
  for (auto _ : state) {
    nlohmann::json document = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(document.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DishPageIntoNlohmannDocument);

}  // namespace
