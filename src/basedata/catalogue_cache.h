#ifndef TOLVANE_BASEDATA_CATALOGUE_CACHE_H_
#define TOLVANE_BASEDATA_CATALOGUE_CACHE_H_

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <tuple>
#include <type_traits>

#include "lsclient/messages/catalogue_records.h"

// The catalogue as the handhelds know it: one bucket per record type, each an
// ordered map from the handheld's code for the thing (a 4-digit table code, a
// 2-digit category code, a 5-digit dish or 2-digit set-meal code, ...) to the
// local server's record. The export fills it; the request handlers turn codes
// typed on a handheld into local-server identifiers through it, and back.
//
// It persists in config/config.json beside the program: loaded at
// construction, saved after each export. A file that is not valid JSON or
// holds records of the wrong shape is reported and ignored; the cache then
// starts empty.
//
// Every operation is thread-safe; reads (look-ups, save) go on side by side.
// Records are stored as shared immutable values; get returns a copy.
//
// An export fills a fresh, empty cache of the same file aside and then
// swaps it in whole (swapContents), so a reader sees either the old
// catalogue or the new one, never a mix.
class CatalogueCache {
 public:
  // The cache of the file config/config.json beside the program.
  CatalogueCache();
  // The cache of another file (tests).
  explicit CatalogueCache(std::filesystem::path file);
  // An empty cache of `file`, not loaded from it: what an export fills.
  struct Empty {};
  CatalogueCache(std::filesystem::path file, Empty);

  // Stores the record under `key`, replacing what was there.
  template <class T>
  void put(const std::string& key, T record) {
    auto stored = std::make_shared<const T>(std::move(record));
    std::unique_lock lock(mutex_);
    auto& slot = bucket<T>()[key];
    if constexpr (std::is_same_v<T, DishInfoDTO>) indexDish(key, slot.get(), stored.get());
    slot = std::move(stored);
  }

  template <class T>
  std::optional<T> get(const std::string& key) const {
    std::shared_lock lock(mutex_);
    const auto& b = bucket<T>();
    auto found = b.find(key);
    if (found == b.end()) return std::nullopt;
    return *found->second;
  }

  // Visits the entries in ascending key order until the visitor returns true.
  // The visitor sees the entries as they were when forEach began and may use
  // the cache itself.
  template <class T>
  void forEach(const std::function<bool(const std::string&, const T&)>& visitor) const {
    Bucket<T> snapshot;
    {
      std::shared_lock lock(mutex_);
      snapshot = bucket<T>();
    }
    for (const auto& [key, record] : snapshot) {
      if (visitor(key, *record)) return;
    }
  }

  template <class T>
  std::size_t size() const {
    std::shared_lock lock(mutex_);
    return bucket<T>().size();
  }

  // Reverse look-ups: the code of the first entry, in ascending code order,
  // whose record carries the local server's identifier.
  std::optional<std::string> findTableCodeByTableId(const std::string& table_id) const;
  std::optional<std::string> findCategoryCodeByCategoryId(const std::string& category_id) const;
  std::optional<std::string> findDishCodeBySkuId(const std::string& sku_id) const;
  std::optional<std::string> findCookingMethodCodeById(const std::string& cooking_method_id) const;

  // Empties every bucket.
  void clear();

  // Exchanges the whole content with `other` (a cache of the same file): a
  // few pointer swaps, whatever the size. The records that leave are freed
  // with `other`, wherever the caller lets it go.
  void swapContents(CatalogueCache& other);

  // Reads the file again, replacing the cache's content (done at construction).
  void load();

  // Writes the file whole (temporary file, then rename). False when it could
  // not be written; the old file then stays as it was. Look-ups go on
  // meanwhile; changes wait for it.
  bool save() const;

  const std::filesystem::path& file() const { return file_; }

 private:
  template <class T>
  using Bucket = std::map<std::string, std::shared_ptr<const T>>;

  using Buckets = std::tuple<Bucket<TableInfoDTO>, Bucket<CookbookContentDTO>, Bucket<DishInfoDTO>,
                             Bucket<CookingMethodStockDTO>, Bucket<LSTcpReasonConfigResponseDTO>,
                             Bucket<ComboDishRule>>;

  template <class T>
  Bucket<T>& bucket() {
    return std::get<Bucket<T>>(buckets_);
  }
  template <class T>
  const Bucket<T>& bucket() const {
    return std::get<Bucket<T>>(buckets_);
  }

  // Keeps dish_codes_by_sku_ in step when the dish under `code` changes from
  // `before` to `after` (either may be null). Called under mutex_.
  void indexDish(const std::string& code, const DishInfoDTO* before, const DishInfoDTO* after);

  template <class T, class Matches>
  std::optional<std::string> findFirst(Matches matches) const {
    std::shared_lock lock(mutex_);
    for (const auto& [key, record] : bucket<T>()) {
      if (matches(*record)) return key;
    }
    return std::nullopt;
  }

  const std::filesystem::path file_;
  mutable std::shared_mutex mutex_;
  Buckets buckets_;
  // The dish codes under each first-specification id, in ascending order:
  // set-meal children are looked up once per child, and a scan of every dish
  // for each of them made large exports quadratic.
  std::map<std::string, std::set<std::string>> dish_codes_by_sku_;
};

#endif  // TOLVANE_BASEDATA_CATALOGUE_CACHE_H_
