#ifndef TOLVANE_PLATFORM_PROGRAM_H_
#define TOLVANE_PLATFORM_PROGRAM_H_

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What the file name of a program ends with.
#ifdef _WIN32
inline constexpr std::string_view kExecutableSuffix = ".exe";
#else
inline constexpr std::string_view kExecutableSuffix = "";
#endif

// Full path of the running executable, links resolved.
std::filesystem::path programPath();
// The folder that holds the executable: TXT/, log/, Dump/ and config/ live here.
std::filesystem::path programFolder();

std::uint32_t processId();
// The system's id of the calling thread, as shown in log lines.
std::uint32_t currentThreadId();

// A moment in local time, as the log and the dump names print it.
struct LocalTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};
LocalTime toLocalTime(std::chrono::system_clock::time_point t);
// A moment given in whole seconds since 1970-01-01 UTC, in local time as the
// C library's time zone has it (TZ where it is set, read anew on each call;
// the system's zone otherwise). False when the system cannot convert it.
bool localTimeOfSeconds(std::int64_t seconds, LocalTime& local);

// fopen for a path of the platform's own kind (UTF-8 here, UTF-16 on Windows).
std::FILE* openFile(const std::filesystem::path& path, const char* mode);

// Appends bytes to a file with one open, write and close, so no handle stays
// open between calls. With `create` false the file must exist already; with
// it true the file is created, or emptied when it exists. NotOpened: nothing
// was written; Failed: the file was opened but not all bytes were written.
enum class AppendResult { Written, NotOpened, Failed };
AppendResult appendToFile(const std::filesystem::path& path, std::string_view bytes, bool create);

// Writes `bytes` as the whole content of the file in place: opened with read
// and write sharing (created when missing), emptied, written. Unlike a
// replacement by rename it works while another program holds the file open
// with sharing, but a reader may see it half written, and a failure part way
// leaves it so.
inline bool overwriteInPlace(const std::filesystem::path& path, std::string_view bytes) {
  return appendToFile(path, bytes, /*create=*/true) == AppendResult::Written;
}

// When the file was created; nothing if the file cannot be looked at. Where
// creation times cannot be set (POSIX), the earlier of the recorded creation
// and the last write, or the last write alone where no creation is recorded.
std::optional<std::chrono::system_clock::time_point> fileCreationTime(
    const std::filesystem::path& path);

// Value of an environment variable, empty when unset.
std::string environmentVariable(const char* name);
// Sets (or, with an empty value, removes) a variable of this process, for the
// C library too.
void setEnvironmentVariable(const char* name, const std::string& value);

}  // namespace platform

#endif  // TOLVANE_PLATFORM_PROGRAM_H_
