// Saving and loading a catalogue cache of 20,000 dishes, the size of a large
// shop's menu, with the file's size beside the times.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "basedata/catalogue_cache.h"
#include "common/json_fields.h"
#include "platform/program.h"

namespace {

constexpr int kDishes = 20000;

// Only the dishes of the sample shop file.
struct SampleDishes {
  std::vector<DishInfoDTO> dishes;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("dishes", dishes);
  }
};

// The sample dishes over and over, each copy with an identity and code of
// its own, as the export stores them.
class FullCache {
 public:
  FullCache() {
    folder_ = std::filesystem::temp_directory_path() /
              ("tolvane-bench-cache-" + std::to_string(platform::processId()));
    std::filesystem::create_directories(folder_);
    std::ifstream in(TOLVANE_SAMPLE_SHOP, std::ios::binary);
    SampleDishes sample;
    std::string error;
    if (!json_fields::fromJson(nlohmann::json::parse(in), sample, error) || sample.dishes.empty()) {
      std::abort();
    }
    cache_ = std::make_unique<CatalogueCache>(file());
    for (int i = 0; i < kDishes; ++i) {
      DishInfoDTO dish = sample.dishes[static_cast<std::size_t>(i) % sample.dishes.size()];
      std::string code = std::to_string(10000 + i);
      dish.dishId += "-" + code;
      dish.dishCode = code;
      for (SkuDTO& sku : dish.skuDTOList) sku.skuId += "-" + code;
      cache_->put(code, dish);
    }
    if (!cache_->save()) std::abort();
  }
  ~FullCache() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  CatalogueCache& cache() { return *cache_; }
  std::filesystem::path file() const { return folder_ / "config.json"; }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<CatalogueCache> cache_;
};

FullCache& fullCache() {
  static FullCache full;
  return full;
}

double fileSize() {
  return static_cast<double>(std::filesystem::file_size(fullCache().file()));
}

void BM_CatalogueCacheSave(benchmark::State& state) {
  CatalogueCache& cache = fullCache().cache();
  for (auto _ : state) {
    if (!cache.save()) {
      state.SkipWithError("save failed");
      break;
    }
  }
  state.counters["dishes"] = static_cast<double>(cache.size<DishInfoDTO>());
  state.counters["fileBytes"] = fileSize();
}
BENCHMARK(BM_CatalogueCacheSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CatalogueCacheLoad(benchmark::State& state) {
  CatalogueCache cache(fullCache().file());  // loads once at construction
  for (auto _ : state) {
    cache.load();
    if (cache.size<DishInfoDTO>() != static_cast<std::size_t>(kDishes)) {
      state.SkipWithError("load lost dishes");
      break;
    }
  }
  state.counters["dishes"] = static_cast<double>(cache.size<DishInfoDTO>());
  state.counters["fileBytes"] = fileSize();
}
BENCHMARK(BM_CatalogueCacheLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
