#include "platform/registry.h"

#include "platform/program.h"
#include "platform/registry_file.h"

// The registry of this machine is a JSON file (see registry_file.h).

namespace platform {
namespace {

std::filesystem::path storePath() {
  std::filesystem::path configured = configuredRegistryFile();
  return configured.empty() ? programFolder() / "registry.json" : configured;
}

}  // namespace

std::string readRegistryValue(const std::string& key, const std::string& name) {
  return readRegistryFile(storePath(), key, name);
}

bool writeRegistryValue(const std::string& key, const std::string& name, const std::string& value) {
  return writeRegistryFile(storePath(), key, name, value);
}

}  // namespace platform
