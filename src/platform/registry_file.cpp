#include "platform/registry_file.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "common/atomic_file.h"
#include "common/json_fields.h"
#include "common/log.h"
#include "common/text.h"
#include "platform/program.h"

namespace platform {
namespace {

constexpr std::size_t kMaxValueBytes = 256;

// Readers and the writer of this process take turns; the file itself is only
// ever replaced whole, so other processes never see half of it.
std::mutex g_mutex;

// The broken store last reported (its path and content), so that the settings
// read value by value at start-up and at every sign-in give one error line
// instead of one per value; a store that is mended and broken again is
// reported again.
std::string g_reported;

// The store, or nothing when it is missing or unreadable; a store that exists
// but is not a JSON object is reported once while it stays the same.
std::optional<nlohmann::json> loadStore(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream content;
  content << in.rdbuf();
  nlohmann::json store;
  std::string error;
  if (!json_fields::parseJson(content.str(), store, error) || !store.is_object()) {
    std::string broken = pathToUtf8(path) + '\0' + content.str();
    if (broken != g_reported) {
      writeLog(kLogError, L"注册表文件[%s]不是有效的JSON，按空值读取", pathToWide(path));
      g_reported = std::move(broken);
    }
    return std::nullopt;
  }
  g_reported.clear();
  return store;
}

}  // namespace

std::filesystem::path configuredRegistryFile() {
  return utf8ToPath(environmentVariable("TOLVANE_REGISTRY"));
}

std::string readRegistryFile(const std::filesystem::path& path, const std::string& key,
                             const std::string& name) {
  std::lock_guard lock(g_mutex);
  std::optional<nlohmann::json> store = loadStore(path);
  if (!store) return {};
  auto k = store->find(key);
  if (k == store->end() || !k->is_object()) return {};
  auto v = k->find(name);
  if (v == k->end() || !v->is_string()) return {};
  const std::string& value = v->get_ref<const std::string&>();
  return value.size() >= kMaxValueBytes ? std::string() : value;
}

bool writeRegistryFile(const std::filesystem::path& path, const std::string& key,
                       const std::string& name, const std::string& value) {
  std::lock_guard lock(g_mutex);
  std::optional<nlohmann::json> store = loadStore(path);
  if (!store) return false;
  auto k = store->find(key);
  if (k == store->end() || !k->is_object()) return false;
  (*k)[name] = value;
  return writeFileAtomically(
      path, store->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace platform
