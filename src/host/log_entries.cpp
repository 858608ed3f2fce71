#include "host/log_entries.h"

void LogEntries::add(Entry entry) {
  std::lock_guard lock(mutex_);
  if (capacity_ == 0) return;
  if (entries_.size() == capacity_) entries_.pop_front();
  entries_.push_back(std::move(entry));
}

void LogEntries::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

std::vector<LogEntries::Entry> LogEntries::snapshot() const {
  std::lock_guard lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

std::size_t LogEntries::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}
