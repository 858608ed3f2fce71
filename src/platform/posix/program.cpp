/*
 * Gives the rest of the program Linux answers about itself and its files: where the executable
 * lives, its process and thread ids, a moment split into local-time fields, a one-shot write to a
 * file, a file's age and the environment. Each function stands alone and keeps no state between
 * calls; appendToFile closes its descriptor before it returns.
 */
#include "platform/program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace platform {

// Resolves /proc/self/exe, the Linux link to the running executable; an error in either step gives
// an empty path, which makes programFolder empty too.
std::filesystem::path programPath() {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : std::filesystem::weakly_canonical(path, ec);
}

std::filesystem::path programFolder() {
  return programPath().parent_path();
}

std::uint32_t processId() {
  return static_cast<std::uint32_t>(::getpid());
}

// SYS_gettid gives the kernel's id of the thread, not a std::thread::id or pthread handle.
std::uint32_t currentThreadId() {
  return static_cast<std::uint32_t>(::syscall(SYS_gettid));
}

LocalTime toLocalTime(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  auto since_epoch = t.time_since_epoch();
  // Both casts truncate toward zero, so a moment before 1970 gives negative millis: for -1500 ms,
  // seconds is -1 and millis -500, corrected below to -2 s and 500 ms.
  std::time_t seconds = duration_cast<std::chrono::seconds>(since_epoch).count();
  auto millis = duration_cast<milliseconds>(since_epoch).count() % 1000;
  if (millis < 0) {
    millis += 1000;
    --seconds;
  }
  std::tm tm{};
  ::localtime_r(&seconds, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1,           tm.tm_mday, tm.tm_hour, tm.tm_min,
          tm.tm_sec,         static_cast<int>(millis)};
}

bool localTimeOfSeconds(std::int64_t seconds, LocalTime& local) {
  if (seconds < std::numeric_limits<std::time_t>::min() ||
      seconds > std::numeric_limits<std::time_t>::max()) {
    return false;
  }
  const std::time_t t = static_cast<std::time_t>(seconds);
  // localtime_r reads the zone only once unless asked to read it again.
  ::tzset();
  std::tm tm{};
  if (::localtime_r(&t, &tm) == nullptr) return false;
  local = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
  return true;
}

std::FILE* openFile(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

AppendResult appendToFile(const std::filesystem::path& path, std::string_view bytes, bool create) {
  // With create the file is truncated and written from the start; without it there is O_APPEND and
  // no O_CREAT, so a missing file gives NotOpened.
  int flags = O_WRONLY | O_CLOEXEC | (create ? (O_CREAT | O_TRUNC) : O_APPEND);
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return AppendResult::NotOpened;
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (ok && left > 0) {
    ssize_t n = ::write(fd, data, left);
    // An interrupted write is retried; a write of 0 bytes counts as a failure, so the loop cannot
    // spin.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) {
      data += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  // close is called first, so it runs even after a failed write; a close error turns Written into
  // Failed.
  ok = (::close(fd) == 0) && ok;
  return ok ? AppendResult::Written : AppendResult::Failed;
}

std::optional<std::chrono::system_clock::time_point> fileCreationTime(
    const std::filesystem::path& path) {
  using namespace std::chrono;
  struct statx info {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &info) != 0)
    return std::nullopt;
  auto toTimePoint = [](const struct statx_timestamp& stamp) {
    return system_clock::time_point(
        duration_cast<system_clock::duration>(seconds(stamp.tv_sec) + nanoseconds(stamp.tv_nsec)));
  };
  // A creation time cannot be set here, while a write time can be (a file
  // restored or copied keeps its old one): the earlier of the two is the
  // file's age as far as anyone can tell.
  const system_clock::time_point written = toTimePoint(info.stx_mtime);
  // stx_mask lacks STATX_BTIME when the filesystem records no creation time.
  if (!(info.stx_mask & STATX_BTIME)) return written;
  return std::min(toTimePoint(info.stx_btime), written);
}

std::string environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// An empty value cannot be stored: it removes the variable instead.
void setEnvironmentVariable(const char* name, const std::string& value) {
  if (value.empty()) {
    ::unsetenv(name);
  } else {
    ::setenv(name, value.c_str(), 1);
  }
}

}  // namespace platform
