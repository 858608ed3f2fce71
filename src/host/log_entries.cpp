/*
 * Keeps the log list in a deque under one mutex; add cuts the message before locking, then drops
 * the oldest entry once full.
 */
#include "host/log_entries.h"

namespace {

// Never between the two halves of a UTF-16 surrogate pair (Windows).
void cutMessage(std::wstring& message) {
  std::size_t keep = LogEntries::kMaxMessageChars;
  if (message.size() <= keep) return;
  // A high surrogate at the cut would lose its low half, so a 2500-unit message keeps 1999 and
  // reports 501 left out.
  if (message[keep - 1] >= 0xD800 && message[keep - 1] <= 0xDBFF) --keep;
  const std::size_t left_out = message.size() - keep;
  message.resize(keep);
  message += L"……（另有" + std::to_wstring(left_out) + L"字未显示，全文见日志文件）";
}

}  // namespace

LogEntries::Entry LogEntries::add(Entry entry) {
  cutMessage(entry.message);
  std::lock_guard lock(mutex_);
  // With capacity zero nothing is stored, but the cut entry still returns.
  if (capacity_ == 0) return entry;
  if (entries_.size() == capacity_) entries_.pop_front();
  entries_.push_back(entry);
  return entry;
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
