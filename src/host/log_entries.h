#ifndef TOLVANE_HOST_LOG_ENTRIES_H_
#define TOLVANE_HOST_LOG_ENTRIES_H_

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// The main window's log list: the most recent log lines as the log file shows
// them (time text, tag, message; secrets already masked by whoever logged),
// oldest first. Bounded, so a long run keeps only the last `capacity` lines,
// and a message longer than kMaxMessageChars is kept cut there with a note
// of what was left out (a local server's answer can be megabytes; the log
// file keeps it whole). All operations are thread-safe.
class LogEntries {
 public:
  struct Entry {
    std::wstring time, tag, message;
  };

  static constexpr std::size_t kDefaultCapacity = 2000;
  static constexpr std::size_t kMaxMessageChars = 2000;

  explicit LogEntries(std::size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  // Returns the entry as kept.
  Entry add(Entry entry);
  void clear();
  std::vector<Entry> snapshot() const;
  std::size_t size() const;

 private:
  const std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<Entry> entries_;
};

#endif  // TOLVANE_HOST_LOG_ENTRIES_H_
