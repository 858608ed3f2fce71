#include "platform/registry.h"

#include <windows.h>

#include <cstring>

#include "common/text.h"
#include "platform/registry_file.h"

// The installation is a 32-bit one, so its values live in the 32-bit view of
// HKEY_LOCAL_MACHINE. The ANSI entry points hand over the values in the
// system's code page; inside the program they are UTF-8. A file named by
// TOLVANE_REGISTRY takes the system registry's place (see registry_file.h).

namespace platform {
namespace {

constexpr DWORD kBufferBytes = 256;

class Key {
 public:
  Key(const std::string& path, REGSAM access) {
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, utf8ToAnsi(path).c_str(), 0, access | KEY_WOW64_32KEY,
                        &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
    }
  }
  ~Key() {
    if (key_) ::RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::string readRegistryValue(const std::string& key, const std::string& name) {
  std::filesystem::path file = configuredRegistryFile();
  if (!file.empty()) return readRegistryFile(file, key, name);
  Key k(key, KEY_READ);
  if (!k.get()) return {};
  // Whatever the value's type, its bytes up to the first zero are the text; a
  // value that fills the buffer without one does not fit.
  char buffer[kBufferBytes] = {};
  DWORD size = kBufferBytes;
  if (::RegQueryValueExA(k.get(), utf8ToAnsi(name).c_str(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
    return {};
  }
  std::size_t length = ::strnlen(buffer, kBufferBytes);
  if (length == kBufferBytes) return {};
  return ansiToUtf8(std::string_view(buffer, length));
}

bool writeRegistryValue(const std::string& key, const std::string& name, const std::string& value) {
  std::filesystem::path file = configuredRegistryFile();
  if (!file.empty()) return writeRegistryFile(file, key, name, value);
  Key k(key, KEY_SET_VALUE);
  if (!k.get()) return false;
  std::string ansi = utf8ToAnsi(value);
  return ::RegSetValueExA(k.get(), utf8ToAnsi(name).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(ansi.c_str()),
                          static_cast<DWORD>(ansi.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace platform
