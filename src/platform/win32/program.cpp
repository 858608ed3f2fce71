#include "platform/program.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "common/text.h"

namespace platform {
namespace {

// FILETIME counts 100 ns ticks since 1601-01-01; the system clock counts from
// 1970-01-01.
constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000LL;

std::chrono::system_clock::time_point fromFileTime(const FILETIME& ft) {
  std::int64_t ticks = (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) |
                       static_cast<std::int64_t>(ft.dwLowDateTime);
  auto since_epoch =
      std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>(ticks - kTicksFrom1601To1970);
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch));
}

FILETIME toFileTime(std::chrono::system_clock::time_point t) {
  auto ticks =
      std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(
          t.time_since_epoch())
          .count() +
      kTicksFrom1601To1970;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
  ft.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32);
  return ft;
}

}  // namespace

std::filesystem::path programPath() {
  // The path may exceed MAX_PATH; the buffer grows until it is not cut.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

std::filesystem::path programFolder() {
  return programPath().parent_path();
}

std::uint32_t processId() {
  return ::GetCurrentProcessId();
}

std::uint32_t currentThreadId() {
  return ::GetCurrentThreadId();
}

LocalTime toLocalTime(std::chrono::system_clock::time_point t) {
  FILETIME ft = toFileTime(t);
  SYSTEMTIME utc{}, local{};
  if (!::FileTimeToSystemTime(&ft, &utc) ||
      !::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
    return {};
  return {local.wYear,   local.wMonth,  local.wDay,         local.wHour,
          local.wMinute, local.wSecond, local.wMilliseconds};
}

bool localTimeOfSeconds(std::int64_t seconds, LocalTime& local) {
  // The C library's conversion, which follows TZ like the POSIX one; it
  // refuses moments before 1970 and after 3000.
  ::_tzset();
  const __time64_t t = seconds;
  std::tm tm{};
  if (::_localtime64_s(&tm, &t) != 0) return false;
  local = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
  return true;
}

std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
  std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return ::_wfopen(path.c_str(), wide_mode.c_str());
}

AppendResult appendToFile(const std::filesystem::path& path, std::string_view bytes, bool create) {
  // Others may read and write the file meanwhile; appends always land at its
  // end, wherever another writer left it.
  HANDLE file = ::CreateFileW(
      path.c_str(), create ? GENERIC_WRITE : FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
      nullptr, create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return AppendResult::NotOpened;
  bool ok = true;
  while (ok && !bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    ok = ::WriteFile(file, bytes.data(), chunk, &written, nullptr) && written > 0;
    bytes.remove_prefix(written);
  }
  ok = ::CloseHandle(file) && ok;
  return ok ? AppendResult::Written : AppendResult::Failed;
}

std::optional<std::chrono::system_clock::time_point> fileCreationTime(
    const std::filesystem::path& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return fromFileTime(data.ftCreationTime);
}

// The process's own environment block, not the C library's copy, so that
// programs started later see what was set here.
std::string environmentVariable(const char* name) {
  std::wstring wide_name = utf8ToWide(name);
  DWORD size = ::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  DWORD n = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  if (n == 0 || n >= size) return {};
  value.resize(n);
  return wideToUtf8(value);
}

void setEnvironmentVariable(const char* name, const std::string& value) {
  std::wstring wide_name = utf8ToWide(name);
  if (value.empty()) {
    ::SetEnvironmentVariableW(wide_name.c_str(), nullptr);
  } else {
    ::SetEnvironmentVariableW(wide_name.c_str(), utf8ToWide(value).c_str());
  }
  // The C library keeps a copy of its own, which getenv and the time zone
  // read; "NAME=" removes the variable from it.
  ::_wputenv((wide_name + L"=" + utf8ToWide(value)).c_str());
}

}  // namespace platform
