#include "basedata/catalogue_cache.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/atomic_file.h"
#include "common/json_fields.h"
#include "common/log.h"
#include "common/text.h"
#include "platform/program.h"

namespace {

// The file's section of each bucket, in the buckets' order.
template <class T>
constexpr const char* kSection = nullptr;
template <>
constexpr const char* kSection<TableInfoDTO> = "table_info";
template <>
constexpr const char* kSection<CookbookContentDTO> = "cookbook_content";
template <>
constexpr const char* kSection<DishInfoDTO> = "dish_info";
template <>
constexpr const char* kSection<CookingMethodStockDTO> = "cooking_method";
template <>
constexpr const char* kSection<LSTcpReasonConfigResponseDTO> = "dish_return_reason";
template <>
constexpr const char* kSection<ComboDishRule> = "combo_dish_rule";

template <class T, class Bucket>
bool readSection(nlohmann::json& document, Bucket& bucket, std::string& error) {
  auto section = document.find(kSection<T>);
  if (section == document.end() || section->is_null()) return true;
  if (!section->is_object()) {
    error = std::string("section \"") + kSection<T> + "\" is not an object";
    return false;
  }
  for (auto& [key, value] : section->items()) {
    T record;
    if (!json_fields::fromJson(std::move(value), record, error)) {
      error = std::string(kSection<T>) + "/" + key + ": " + error;
      return false;
    }
    bucket[key] = std::make_shared<const T>(std::move(record));
  }
  return true;
}

template <class T, class Bucket>
void writeSection(nlohmann::json& document, const Bucket& bucket) {
  for (const auto& [key, record] : bucket)
    document[kSection<T>][key] = json_fields::toJson(*record);
}

}  // namespace

CatalogueCache::CatalogueCache()
    : CatalogueCache(platform::programFolder() / "config" / "config.json") {}

CatalogueCache::CatalogueCache(std::filesystem::path file) : file_(std::move(file)) {
  load();
}

std::optional<std::string> CatalogueCache::findTableCodeByTableId(
    const std::string& table_id) const {
  return findFirst<TableInfoDTO>([&](const TableInfoDTO& t) { return t.tableId == table_id; });
}

std::optional<std::string> CatalogueCache::findCategoryCodeByCategoryId(
    const std::string& category_id) const {
  return findFirst<CookbookContentDTO>(
      [&](const CookbookContentDTO& c) { return c.cookbookCategory.categoryId == category_id; });
}

std::optional<std::string> CatalogueCache::findDishCodeBySkuId(const std::string& sku_id) const {
  return findFirst<DishInfoDTO>([&](const DishInfoDTO& d) {
    return !d.skuDTOList.empty() && d.skuDTOList.front().skuId == sku_id;
  });
}

std::optional<std::string> CatalogueCache::findCookingMethodCodeById(
    const std::string& cooking_method_id) const {
  return findFirst<CookingMethodStockDTO>(
      [&](const CookingMethodStockDTO& m) { return m.cookingMethodId == cooking_method_id; });
}

void CatalogueCache::clear() {
  std::lock_guard lock(mutex_);
  std::apply([](auto&... b) { (b.clear(), ...); }, buckets_);
}

void CatalogueCache::load() {
  std::lock_guard lock(mutex_);
  std::apply([](auto&... b) { (b.clear(), ...); }, buckets_);
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::stringstream content;
  content << in.rdbuf();

  std::string error;
  Buckets loaded;
  nlohmann::json document = nlohmann::json::parse(content.str(), nullptr, false);
  bool ok = !document.is_discarded() && (document.is_null() || document.is_object());
  if (!ok) error = "not a JSON object";
  if (ok && document.is_object()) {
    ok = readSection<TableInfoDTO>(document, std::get<0>(loaded), error) &&
         readSection<CookbookContentDTO>(document, std::get<1>(loaded), error) &&
         readSection<DishInfoDTO>(document, std::get<2>(loaded), error) &&
         readSection<CookingMethodStockDTO>(document, std::get<3>(loaded), error) &&
         readSection<LSTcpReasonConfigResponseDTO>(document, std::get<4>(loaded), error) &&
         readSection<ComboDishRule>(document, std::get<5>(loaded), error);
  }
  if (!ok) {
    writeLog(kLogError, L"读取缓存文件[%s]失败，以空缓存启动：%s", pathToWide(file_), error);
    return;
  }
  buckets_ = std::move(loaded);
}

bool CatalogueCache::save() const {
  nlohmann::json document;
  {
    std::lock_guard lock(mutex_);
    writeSection<TableInfoDTO>(document, std::get<0>(buckets_));
    writeSection<CookbookContentDTO>(document, std::get<1>(buckets_));
    writeSection<DishInfoDTO>(document, std::get<2>(buckets_));
    writeSection<CookingMethodStockDTO>(document, std::get<3>(buckets_));
    writeSection<LSTcpReasonConfigResponseDTO>(document, std::get<4>(buckets_));
    writeSection<ComboDishRule>(document, std::get<5>(buckets_));
  }
  std::string text;
  try {
    text = document.dump() + "\n";
  } catch (const nlohmann::json::exception& e) {
    writeLog(kLogError, L"写入缓存文件[%s]失败：%s", pathToWide(file_), e.what());
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  return writeFileAtomically(file_, text);
}
