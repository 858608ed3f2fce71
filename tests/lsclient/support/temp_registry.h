/*
 * Gives each test its own registry file in the temp directory. The name joins a per-process
 * counter and the process id, so fixtures in one process or in several never share a file.
 * TOLVANE_REGISTRY points at that file until destruction, which empties the variable and deletes
 * the file. Every set or setSetting rewrites the whole file as JSON, with the two maps under their
 * two keys, so a reader always sees the latest values.
 */
#ifndef TOLVANE_TESTS_LSCLIENT_SUPPORT_TEMP_REGISTRY_H_
#define TOLVANE_TESTS_LSCLIENT_SUPPORT_TEMP_REGISTRY_H_

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "common/text.h"
#include "platform/program.h"
#include "platform/registry.h"

// A registry file of the test's own, pointed at by TOLVANE_REGISTRY for the
// fixture's lifetime; values are set in the installation key.
class TempRegistry {
 public:
  TempRegistry() {
    path_ = std::filesystem::temp_directory_path() /
            ("tolvane-lsclient-registry-" + std::to_string(counter()++) + "-" +
             std::to_string(platform::processId()) + ".json");
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", pathToUtf8(path_));
    // Writing the empty store at once means the file exists before any value is set.
    save();
  }
  ~TempRegistry() {
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", "");
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

  void set(const std::string& name, const std::string& value) {
    values_[name] = value;
    save();
  }
  void setSetting(const std::string& name, const std::string& value) {
    settings_[name] = value;
    save();
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  void save() {
    nlohmann::json store = nlohmann::json::object();
    store[platform::kInstallationKey] = values_;
    store["Software\\WOW6432Node\\orvek\\tymo\\tolvane"] = settings_;
    // trunc drops the old contents; the temporary stream flushes and closes at the end of this
    // statement.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << store.dump();
  }

  std::filesystem::path path_;
  std::map<std::string, std::string> values_;
  std::map<std::string, std::string> settings_;
};

#endif  // TOLVANE_TESTS_LSCLIENT_SUPPORT_TEMP_REGISTRY_H_
