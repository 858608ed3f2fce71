// Writes the registry fixture's stores into the system's registry, in the
// 32-bit view that the installation uses.
#include <windows.h>

#include <nlohmann/json.hpp>

#include "registry_fixture.h"

namespace {

constexpr REGSAM kView = KEY_WOW64_32KEY;

}  // namespace

void clearInstallationKeys() {
  HKEY parent = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\WOW6432Node", 0, KEY_ALL_ACCESS | kView,
                      &parent) != ERROR_SUCCESS) {
    return;
  }
  ::RegDeleteTreeA(parent, "orvek");
  ::RegCloseKey(parent);
}

// Strings become REG_SZ values; any other JSON value becomes a REG_DWORD of
// its number, so that tests can see how a value of another type reads.
void writeRegistryStore(const std::string& json) {
  nlohmann::json store = nlohmann::json::parse(json);
  for (const auto& [key_path, values] : store.items()) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key_path.c_str(), 0, nullptr, 0,
                                KEY_WRITE | kView, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << key_path;
    for (const auto& [name, value] : values.items()) {
      if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        ::RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
      } else {
        DWORD number = value.is_boolean() ? value.get<bool>() : value.get<DWORD>();
        ::RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                         sizeof number);
      }
    }
    ::RegCloseKey(key);
  }
}
