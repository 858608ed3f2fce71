#ifndef TOLVANE_PLATFORM_REGISTRY_FILE_H_
#define TOLVANE_PLATFORM_REGISTRY_FILE_H_

#include <filesystem>
#include <string>

// The registry kept as a JSON file: one object whose members are key paths,
// each an object from value name to string value. The rules of registry.h
// hold for it. It is the machine's registry where the system has none, and
// stands in for the system's registry wherever TOLVANE_REGISTRY names a file,
// so that a test or a trial run keeps its values to itself.

namespace platform {

// The file named by TOLVANE_REGISTRY, or empty when the variable is unset.
std::filesystem::path configuredRegistryFile();

std::string readRegistryFile(const std::filesystem::path& store, const std::string& key,
                             const std::string& name);
bool writeRegistryFile(const std::filesystem::path& store, const std::string& key,
                       const std::string& name, const std::string& value);

}  // namespace platform

#endif  // TOLVANE_PLATFORM_REGISTRY_FILE_H_
