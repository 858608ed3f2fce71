#ifndef TOLVANE_TESTS_LSCLIENT_SUPPORT_LOG_CAPTURE_H_
#define TOLVANE_TESTS_LSCLIENT_SUPPORT_LOG_CAPTURE_H_

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/log.h"

// Installs itself as the log sink for its lifetime and keeps every line.
// Lines can come from the client's worker threads, hence the lock.
class LogCapture : public LogSink {
 public:
  struct Line {
    int level;
    std::wstring text;
    bool operator==(const Line&) const = default;
  };

  LogCapture() { setLogSink(this); }
  ~LogCapture() override { setLogSink(nullptr); }

  void write(int level, std::wstring_view message) override {
    {
      std::lock_guard lock(mutex_);
      lines_.push_back({level, std::wstring(message)});
    }
    changed_.notify_all();
  }

  std::vector<Line> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  std::vector<std::wstring> texts() const {
    std::vector<std::wstring> texts;
    for (const Line& line : lines()) texts.push_back(line.text);
    return texts;
  }
  // The texts of the error lines only.
  std::vector<std::wstring> errors() const {
    std::vector<std::wstring> errors;
    for (const Line& line : lines()) {
      if (line.level == kLogError) errors.push_back(line.text);
    }
    return errors;
  }
  // Waits until a line containing `part` arrives, at most `limit`.
  bool waitFor(const std::wstring& part,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
      for (const Line& line : lines_) {
        if (line.text.find(part) != std::wstring::npos) return true;
      }
      return false;
    });
  }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Line> lines_;
};

#endif  // TOLVANE_TESTS_LSCLIENT_SUPPORT_LOG_CAPTURE_H_
