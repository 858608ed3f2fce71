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

// Appends `"section":{"key":record,...}` for a non-empty bucket, opening the
// document when it is the first. The text is made record by record: a whole
// document of a large catalogue costs several times the file in memory.
template <class T, class Bucket>
void appendSection(std::string& out, const Bucket& bucket) {
  if (bucket.empty()) return;
  out += out.empty() ? '{' : ',';
  out += nlohmann::json(kSection<T>).dump();
  out += ":{";
  bool first = true;
  for (const auto& [key, record] : bucket) {
    if (!first) out += ',';
    first = false;
    out += nlohmann::json(key).dump();
    out += ':';
    out += json_fields::toJson(*record).dump();
  }
  out += '}';
}

}  // namespace

CatalogueCache::CatalogueCache()
    : CatalogueCache(platform::programFolder() / "config" / "config.json") {}

CatalogueCache::CatalogueCache(std::filesystem::path file) : file_(std::move(file)) {
  load();
}

CatalogueCache::CatalogueCache(std::filesystem::path file, Empty) : file_(std::move(file)) {}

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
  std::shared_lock lock(mutex_);
  auto found = dish_codes_by_sku_.find(sku_id);
  if (found == dish_codes_by_sku_.end() || found->second.empty()) return std::nullopt;
  return *found->second.begin();
}

void CatalogueCache::indexDish(const std::string& code, const DishInfoDTO* before,
                               const DishInfoDTO* after) {
  if (before && !before->skuDTOList.empty()) {
    auto entry = dish_codes_by_sku_.find(before->skuDTOList.front().skuId);
    if (entry != dish_codes_by_sku_.end()) {
      entry->second.erase(code);
      if (entry->second.empty()) dish_codes_by_sku_.erase(entry);
    }
  }
  if (after && !after->skuDTOList.empty())
    dish_codes_by_sku_[after->skuDTOList.front().skuId].insert(code);
}

std::optional<std::string> CatalogueCache::findCookingMethodCodeById(
    const std::string& cooking_method_id) const {
  return findFirst<CookingMethodStockDTO>(
      [&](const CookingMethodStockDTO& m) { return m.cookingMethodId == cooking_method_id; });
}

void CatalogueCache::clear() {
  std::unique_lock lock(mutex_);
  std::apply([](auto&... b) { (b.clear(), ...); }, buckets_);
  dish_codes_by_sku_.clear();
}

void CatalogueCache::swapContents(CatalogueCache& other) {
  if (&other == this) return;
  std::scoped_lock lock(mutex_, other.mutex_);
  buckets_.swap(other.buckets_);
  dish_codes_by_sku_.swap(other.dish_codes_by_sku_);
}

void CatalogueCache::load() {
  std::unique_lock lock(mutex_);
  std::apply([](auto&... b) { (b.clear(), ...); }, buckets_);
  dish_codes_by_sku_.clear();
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
  for (const auto& [code, dish] : std::get<Bucket<DishInfoDTO>>(buckets_))
    indexDish(code, nullptr, dish.get());
}

bool CatalogueCache::save() const {
  // The sections in ascending name order, as a JSON object keeps its keys;
  // an empty cache is "null".
  std::string text;
  try {
    std::shared_lock lock(mutex_);
    appendSection<ComboDishRule>(text, std::get<Bucket<ComboDishRule>>(buckets_));
    appendSection<CookbookContentDTO>(text, std::get<Bucket<CookbookContentDTO>>(buckets_));
    appendSection<CookingMethodStockDTO>(text, std::get<Bucket<CookingMethodStockDTO>>(buckets_));
    appendSection<DishInfoDTO>(text, std::get<Bucket<DishInfoDTO>>(buckets_));
    appendSection<LSTcpReasonConfigResponseDTO>(
        text, std::get<Bucket<LSTcpReasonConfigResponseDTO>>(buckets_));
    appendSection<TableInfoDTO>(text, std::get<Bucket<TableInfoDTO>>(buckets_));
  } catch (const nlohmann::json::exception& e) {
    writeLog(kLogError, L"写入缓存文件[%s]失败：%s", pathToWide(file_), e.what());
    return false;
  }
  text += text.empty() ? "null\n" : "}\n";
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  return writeFileAtomically(file_, text);
}
