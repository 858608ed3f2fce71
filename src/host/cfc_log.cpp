#include "host/cfc_log.h"

#include <cstdio>
#include <system_error>

#include "common/text.h"
#include "platform/debug_output.h"
#include "platform/program.h"

namespace {

const wchar_t* tagOf(int level) {
  if (level >= 0 && level <= 9) return L"[错误]";
  if (level >= 10 && level <= 19) return L"[系统]";
  if (level >= 20 && level <= 29) return L"[警告]";
  return L"[成功]";
}

std::wstring dayText(const platform::LocalTime& t) {
  wchar_t buffer[16];
  std::swprintf(buffer, 16, L"%04d%02d%02d", t.year, t.month, t.day);
  return buffer;
}

std::wstring timeText(const platform::LocalTime& t) {
  wchar_t buffer[32];
  std::swprintf(buffer, 32, L"%04d/%02d/%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.millisecond);
  return buffer;
}

void purgeOldFiles(const std::filesystem::path& folder, std::chrono::system_clock::time_point now,
                   int days) {
  std::error_code ec;
  const auto limit = std::chrono::milliseconds(static_cast<long long>(days) * 86400000LL);
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_directory(ec) || entry.path().extension() != ".log") continue;
    auto created = platform::fileCreationTime(entry.path());
    if (created && now - *created > limit) std::filesystem::remove(entry.path(), ec);
  }
}

bool writeAll(std::FILE* file, const std::string& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

CFCLog& CFCLog::instance() {
  static CFCLog log(platform::programFolder() / "log",
                    [] { return std::chrono::system_clock::now(); });
  static const bool installed = (setLogSink(&log), true);
  (void)installed;
  return log;
}

CFCLog::CFCLog(std::filesystem::path folder, Clock clock)
    : folder_(std::move(folder)), clock_(std::move(clock)), ui_thread_(std::this_thread::get_id()) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  auto now = clock_();
  current_file_ = fileOfDay(dayText(platform::toLocalTime(now)));
  purgeOldFiles(folder_, now, kDaysToKeep);
}

CFCLog::~CFCLog() {
  if (logSink() == this) setLogSink(nullptr);
}

void CFCLog::init(std::wstring prefix, int max_file_level) {
  prefix_ = std::move(prefix);
  max_file_level_ = max_file_level;
  ui_thread_ = std::this_thread::get_id();
}

void CFCLog::beginSession(int level) {
  write(kLogSession, L"");
  log(level, L">>>>>>>>>>>> SESSION START: DBG_LEVEL:%d >>>>>>>>>>>>", max_file_level_);
}

void CFCLog::endSession(int level) {
  log(level, L"<<<<<<<<<<<< SESSION FINISH: DBG_LEVEL:%d <<<<<<<<<<<<\r\n", max_file_level_);
}

void CFCLog::setDelegate(Delegate* delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = delegate;
}

std::filesystem::path CFCLog::currentFile() const {
  std::lock_guard lock(mutex_);
  return current_file_;
}

std::filesystem::path CFCLog::fileOfDay(const std::wstring& yyyymmdd) const {
  return folder_ / (L"rennix-" + yyyymmdd + L".log");
}

void CFCLog::write(int level, std::wstring_view message) {
  platform::LocalTime now = platform::toLocalTime(clock_());
  std::wstring time = timeText(now);
  const wchar_t* tag = tagOf(level);
  std::wstring line;
  if (message.empty()) {
    line = L"\r\n";
  } else {
    line = logfmt::format<std::wstring, std::uint32_t, std::uint32_t, std::wstring, std::wstring,
                          std::wstring_view>(L"%s %u %u %s%s %s\r\n", time, platform::processId(),
                                             platform::currentThreadId(), prefix_, tag, message);
  }
  std::string bytes = level <= max_file_level_ ? wideToAnsi(line) : std::string();

  Delegate* delegate;
  {
    std::lock_guard lock(mutex_);
    platform::debugOutput(line);
    delegate = delegate_;
    if (level <= max_file_level_) appendToFile(bytes, dayText(now));
  }
  if (delegate && std::this_thread::get_id() == ui_thread_) {
    delegate->onLogLine(time, tag, std::wstring(message));
  }
}

// Called under mutex_. The day is checked before the file is opened, so that
// the first line after midnight starts the new day's file even when the old
// one has gone missing in between.
void CFCLog::appendToFile(const std::string& bytes, const std::wstring& today) {
  std::filesystem::path todays_file = fileOfDay(today);
  bool new_day = todays_file != current_file_;
  current_file_ = todays_file;

  std::FILE* file = platform::openFile(current_file_, "r+b");
  if (file) {
    std::fseek(file, 0, SEEK_END);
  } else {
    file = platform::openFile(current_file_, "wb");
    if (!file) {
      if (new_day) platform::debugOutput(L"@@@@@ Failed to create file.\r\n");
      return;
    }
  }
  bool written = writeAll(file, bytes);
  if (std::fclose(file) != 0 || !written)
    platform::debugOutput(L"@@@@@ Failed to dump into file.\r\n");
}
