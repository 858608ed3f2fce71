// A catalogue cache file as a previous run (or anyone) left it in
// config/config.json: loaded as at start-up, looked up as the handlers do,
// and saved again. What a load keeps, a save writes, and a second load of
// that file reads back to the same file.
#include <fstream>
#include <sstream>

#include "basedata/catalogue_cache.h"
#include "support/fuzz_support.h"

namespace {

std::string contentOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Every dish with a specification is found again by its first one.
void lookUpDishes(const CatalogueCache& cache) {
  cache.forEach<DishInfoDTO>([&](const std::string&, const DishInfoDTO& dish) {
    if (!dish.skuDTOList.empty()) {
      expect(cache.findDishCodeBySkuId(dish.skuDTOList.front().skuId).has_value(),
             "a dish is found by its specification");
    }
    return false;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prepareFuzzProcess();
  static const std::filesystem::path file = scratchFolder() / "config.json";
  writeScratchFile(file, textOf(data, size));

  CatalogueCache cache(file);
  lookUpDishes(cache);
  cache.forEach<TableInfoDTO>([&](const std::string&, const TableInfoDTO& table) {
    expect(cache.findTableCodeByTableId(table.tableId).has_value(), "a table is found by its id");
    return false;
  });
  expect(cache.save(), "the cache is saved");
  const std::string saved = contentOf(file);

  CatalogueCache reloaded(file);
  expect(reloaded.save() && contentOf(file) == saved, "a saved cache loads as it was");
  return 0;
}
