/*
 * Persists the catalogue cache as one JSON object with a section per record type, each mapping
 * handheld codes to records, and answers reverse look-ups over it. load empties the cache, parses
 * the file into a separate tuple of buckets and installs it only when every section parses. save
 * streams the non-empty sections through writeFileAtomically under a shared lock. A second index,
 * from a dish's first specification id to its codes, is rebuilt by load and kept current by
 * indexDish.
 */
#include "basedata/catalogue_cache.h"

#include <fstream>
#include <nlohmann/json.hpp>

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
  // A missing or null section just leaves its bucket empty; only a section that is present and not
  // an object fails the read.
  auto section = document.find(kSection<T>);
  if (section == document.end() || section->is_null()) return true;
  if (!section->is_object()) {
    error = std::string("section \"") + kSection<T> + "\" is not an object";
    return false;
  }
  // Keys become bucket keys unchanged. The first record that does not convert fails the whole
  // read, its error prefixed with section and key, as in "dish_info/<key>: ".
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

// Writes `"section":{"key":record,...}` for a non-empty bucket, opening the
// document when it is the first. The text goes out record by record: a whole
// document of a large catalogue, or even its whole text, costs as much
// memory as the catalogue itself.
template <class T, class Bucket>
void writeSection(std::ostream& out, const Bucket& bucket, bool& opened) {
  // An empty bucket writes nothing, so its section is absent from the file and reads back as an
  // empty bucket.
  if (bucket.empty()) return;
  // The first section written opens the object and later ones are joined by commas; save closes
  // it, or writes "null" when nothing was opened.
  out << (opened ? ',' : '{') << nlohmann::json(kSection<T>).dump() << ":{";
  opened = true;
  bool first = true;
  for (const auto& [key, record] : bucket) {
    if (!first) out << ',';
    first = false;
    out << nlohmann::json(key).dump() << ':' << json_fields::toJson(*record).dump();
  }
  out << '}';
}

}  // namespace

CatalogueCache::CatalogueCache()
    : CatalogueCache(platform::programFolder() / "config" / "config.json") {}

// Because loading runs in the constructor, a bad file is only logged and the new cache starts
// empty.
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
  // Uses the index instead of scanning every dish; the codes are a std::set, so begin() is the
  // smallest, the code an ascending scan would find first.
  std::shared_lock lock(mutex_);
  auto found = dish_codes_by_sku_.find(sku_id);
  if (found == dish_codes_by_sku_.end() || found->second.empty()) return std::nullopt;
  return *found->second.begin();
}

void CatalogueCache::indexDish(const std::string& code, const DishInfoDTO* before,
                               const DishInfoDTO* after) {
  // Only a dish's first specification is indexed. The old entry goes before the new one is added,
  // so a dish whose first sku id changes moves to the new id, and an id left with no codes is
  // dropped.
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
  // scoped_lock takes both mutexes with deadlock avoidance, so two caches swapping with each other
  // at once cannot deadlock.
  std::scoped_lock lock(mutex_, other.mutex_);
  buckets_.swap(other.buckets_);
  dish_codes_by_sku_.swap(other.dish_codes_by_sku_);
}

void CatalogueCache::load() {
  std::unique_lock lock(mutex_);
  // Clearing comes first, so a missing, unreadable or invalid file leaves the cache empty rather
  // than holding its former records.
  std::apply([](auto&... b) { (b.clear(), ...); }, buckets_);
  dish_codes_by_sku_.clear();
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::uintmax_t size = std::filesystem::file_size(file_, ec);
  std::ifstream in(file_, std::ios::binary);
  if (ec || !in) return;
  std::string content(static_cast<std::size_t>(size), '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  content.resize(static_cast<std::size_t>(in.gcount()));

  std::string error;
  Buckets loaded;
  nlohmann::json document;
  bool ok = json_fields::parseJson(content, document, error);
  content = std::string();  // the text is not needed beside its document
  // A document that is just null, which save writes for an empty cache, is accepted as empty; any
  // other non-object text is an error.
  if (ok && !document.is_null() && !document.is_object()) {
    ok = false;
    error = "not a JSON object";
  }
  if (ok && document.is_object()) {
    // The && chain stops at the first failing section, whose error is logged; sections read before
    // it are discarded with loaded.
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
  // A null before makes indexDish only add, rebuilding the index from scratch while the lock is
  // still held.
  for (const auto& [code, dish] : std::get<Bucket<DishInfoDTO>>(buckets_))
    indexDish(code, nullptr, dish.get());
}

bool CatalogueCache::save() const {
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  std::string failure;
  // The shared lock lets look-ups and other saves go on, while put, clear, load and swapContents
  // wait until the file is written.
  std::shared_lock lock(mutex_);
  bool written = writeFileAtomically(file_, [&](std::ostream& out) {
    // The sections in ascending name order, as a JSON object keeps its keys;
    // an empty cache is "null".
    try {
      bool opened = false;
      writeSection<ComboDishRule>(out, std::get<Bucket<ComboDishRule>>(buckets_), opened);
      writeSection<CookbookContentDTO>(out, std::get<Bucket<CookbookContentDTO>>(buckets_), opened);
      writeSection<CookingMethodStockDTO>(out, std::get<Bucket<CookingMethodStockDTO>>(buckets_),
                                          opened);
      writeSection<DishInfoDTO>(out, std::get<Bucket<DishInfoDTO>>(buckets_), opened);
      writeSection<LSTcpReasonConfigResponseDTO>(
          out, std::get<Bucket<LSTcpReasonConfigResponseDTO>>(buckets_), opened);
      writeSection<TableInfoDTO>(out, std::get<Bucket<TableInfoDTO>>(buckets_), opened);
      out << (opened ? "}\n" : "null\n");
    } catch (const nlohmann::json::exception& e) {
      // The message is kept so it can be logged below; the exception is rethrown so that writing
      // stops.
      failure = e.what();
      throw;
    }
  });
  // Only a JSON exception leaves a message here; any other failure shows only as a false result.
  if (!failure.empty())
    writeLog(kLogError, L"写入缓存文件[%s]失败：%s", pathToWide(file_), failure);
  return written;
}
