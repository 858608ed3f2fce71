#ifndef TOLVANE_HOST_CFC_LOG_H_
#define TOLVANE_HOST_CFC_LOG_H_

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "common/log.h"
#include "platform/program.h"

// The process-wide log: every message becomes one line in the day's file
// log/rennix-YYYYMMDD.log beside the program (ANSI code page, CR LF), on the
// debugger output, and, for lines logged on the user-interface thread, in the
// delegate's onLogLine.
//
// Line layout: "<time> <pid> <tid> <prefix><tag> <message>\r\n", the time as
// "YYYY/MM/DD hh:mm:ss.mmm"; the tag follows the level: 0-9 "[错误]",
// 10-19 "[系统]", 20-29 "[警告]", anything else "[成功]". Lines above the
// maximum file level skip the file only. An empty message is a bare CR LF.
//
// The file is opened and closed for every line, so other programs can read
// and move it at any time; logging never fails its caller.
class CFCLog final : public LogSink {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void onLogLine(const std::wstring& time, const std::wstring& tag,
                           const std::wstring& message) = 0;
  };

  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // The process's log, writing beside the program with the system clock.
  // Created on first use; installs itself as the sink of writeLog.
  static CFCLog& instance();

  // A log writing into `folder` with `clock` (tests). Creates the folder and
  // purges its .log files older than seven days by the clock.
  CFCLog(std::filesystem::path folder, Clock clock);
  ~CFCLog() override;
  CFCLog(const CFCLog&) = delete;
  CFCLog& operator=(const CFCLog&) = delete;

  // Sets the line prefix and maximum file level, and makes the calling thread
  // the user-interface thread.
  void init(std::wstring prefix, int max_file_level);

  template <typename... Args>
  void log(int level, logfmt::Format<std::type_identity_t<Args>...> format, const Args&... args) {
    write(level, logfmt::format<Args...>(format, args...));
  }

  void beginSession(int level);
  void endSession(int level);
  void setDelegate(Delegate* delegate);

  // The file the next line goes to (changes with the day).
  std::filesystem::path currentFile() const;

  void write(int level, std::wstring_view message) override;

 private:
  void appendToFile(const std::string& bytes, const platform::LocalTime& now);
  std::filesystem::path fileOfDay(const platform::LocalTime& day) const;

  static constexpr int kDaysToKeep = 7;

  const std::filesystem::path folder_;
  const Clock clock_;
  std::wstring prefix_;
  int max_file_level_ = 31;
  std::thread::id ui_thread_;
  Delegate* delegate_ = nullptr;

  mutable std::mutex mutex_;  // guards the debugger output and the file
  std::filesystem::path current_file_;
  int current_day_ = 0;  // yyyymmdd of current_file_
};

#endif  // TOLVANE_HOST_CFC_LOG_H_
