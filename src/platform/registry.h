#ifndef TOLVANE_PLATFORM_REGISTRY_H_
#define TOLVANE_PLATFORM_REGISTRY_H_

#include <string>

namespace platform {

// The machine's registry, string values only, as the installation keeps them
// under HKEY_LOCAL_MACHINE. Key paths are written with single backslashes,
// e.g. "Software\\WOW6432Node\\orvek\\tymo".

// A missing key or value, a value that is not a string or holds 256 bytes or
// more reads as empty. Never fails.
std::string readRegistryValue(const std::string& key, const std::string& name);

// Sets a value inside a key that already exists; never creates the key.
// The store is replaced whole and atomically. False when the key is missing
// or the store cannot be written.
bool writeRegistryValue(const std::string& key, const std::string& name, const std::string& value);

// The key under which the installation keeps its values.
inline constexpr const char* kInstallationKey = "Software\\WOW6432Node\\orvek\\tymo";

}  // namespace platform

#endif  // TOLVANE_PLATFORM_REGISTRY_H_
