#include "host/cfc_log.h"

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

int dayNumber(const platform::LocalTime& t) {
  return t.year * 10000 + t.month * 100 + t.day;
}

// Fixed-width decimal digits, without the cost of a printf per line.
void appendDigits(std::wstring& out, unsigned value, int width) {
  wchar_t digits[10];
  for (int i = width - 1; i >= 0; --i, value /= 10)
    digits[i] = static_cast<wchar_t>(L'0' + value % 10);
  out.append(digits, static_cast<std::size_t>(width));
}

void appendNumber(std::wstring& out, std::uint32_t value) {
  wchar_t digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<wchar_t>(L'0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out.push_back(digits[--n]);
}

// "YYYY/MM/DD hh:mm:ss.mmm"
std::wstring timeText(const platform::LocalTime& t) {
  std::wstring text;
  text.reserve(23);
  appendDigits(text, static_cast<unsigned>(t.year), 4);
  text.push_back(L'/');
  appendDigits(text, static_cast<unsigned>(t.month), 2);
  text.push_back(L'/');
  appendDigits(text, static_cast<unsigned>(t.day), 2);
  text.push_back(L' ');
  appendDigits(text, static_cast<unsigned>(t.hour), 2);
  text.push_back(L':');
  appendDigits(text, static_cast<unsigned>(t.minute), 2);
  text.push_back(L':');
  appendDigits(text, static_cast<unsigned>(t.second), 2);
  text.push_back(L'.');
  appendDigits(text, static_cast<unsigned>(t.millisecond), 3);
  return text;
}

// Local time of a clock reading. The calendar conversion is the costly part
// and changes once a second, so each thread keeps its last one.
platform::LocalTime localTimeOf(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  thread_local long long cached_second = -1;
  thread_local platform::LocalTime cached;
  long long millis = duration_cast<milliseconds>(now.time_since_epoch()).count();
  long long second = millis >= 0 ? millis / 1000 : (millis - 999) / 1000;
  if (second != cached_second) {
    cached = platform::toLocalTime(now);
    cached_second = second;
  }
  platform::LocalTime t = cached;
  t.millisecond = static_cast<int>(millis - second * 1000);
  return t;
}

void purgeOldFiles(const std::filesystem::path& folder, std::chrono::system_clock::time_point now,
                   int days) {
  std::error_code ec;
  const auto limit = std::chrono::milliseconds(static_cast<long long>(days) * 86400000LL);
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_directory(ec) ||
        !endsWithIgnoringCase(pathToUtf8(entry.path().filename()), ".log")) {
      continue;
    }
    auto created = platform::fileCreationTime(entry.path());
    if (created && now - *created > limit) std::filesystem::remove(entry.path(), ec);
  }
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
  platform::LocalTime today = platform::toLocalTime(now);
  current_file_ = fileOfDay(today);
  current_day_ = dayNumber(today);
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

std::filesystem::path CFCLog::fileOfDay(const platform::LocalTime& day) const {
  std::wstring name = L"rennix-";
  appendDigits(name, static_cast<unsigned>(dayNumber(day)), 8);
  name += L".log";
  return folder_ / name;
}

void CFCLog::write(int level, std::wstring_view message) {
  platform::LocalTime now = localTimeOf(clock_());
  std::wstring time = timeText(now);
  const wchar_t* tag = tagOf(level);
  std::wstring line;
  if (message.empty()) {
    line = L"\r\n";
  } else {
    // "%s %u %u %s%s %s\r\n": time, process, thread, prefix, tag, message
    line.reserve(time.size() + prefix_.size() + message.size() + 32);
    line += time;
    line.push_back(L' ');
    appendNumber(line, platform::processId());
    line.push_back(L' ');
    appendNumber(line, platform::currentThreadId());
    line.push_back(L' ');
    line += prefix_;
    line += tag;
    line.push_back(L' ');
    line += message;
    line += L"\r\n";
  }
  bool to_file = level <= max_file_level_;
  std::string bytes = to_file ? wideToAnsi(line) : std::string();
  // Converted before the lock: an export logs answers of a megabyte, and
  // every other thread's line would wait for their conversion.
  platform::DebugOutputText debug_text = platform::prepareDebugOutput(line);

  Delegate* delegate;
  {
    std::lock_guard lock(mutex_);
    platform::writeDebugOutput(debug_text);
    delegate = delegate_;
    if (to_file) appendToFile(bytes, now);
  }
  if (delegate && std::this_thread::get_id() == ui_thread_) {
    delegate->onLogLine(time, tag, std::wstring(message));
  }
}

// Called under mutex_. The day is checked before the file is opened, so that
// the first line after midnight starts the new day's file even when the old
// one has gone missing in between; an existing file of the new day is
// appended to, not emptied, so lines another instance wrote there survive.
void CFCLog::appendToFile(const std::string& bytes, const platform::LocalTime& now) {
  bool new_day = dayNumber(now) != current_day_;
  if (new_day) {
    current_day_ = dayNumber(now);
    current_file_ = fileOfDay(now);
  }
  platform::AppendResult result = platform::appendToFile(current_file_, bytes, false);
  if (result == platform::AppendResult::NotOpened) {
    result = platform::appendToFile(current_file_, bytes, true);
    if (result == platform::AppendResult::NotOpened) {
      if (new_day) platform::debugOutput(L"@@@@@ Failed to create file.\r\n");
      return;
    }
  }
  if (result == platform::AppendResult::Failed)
    platform::debugOutput(L"@@@@@ Failed to dump into file.\r\n");
}
