/*
 * Keeps the flow numbers of recent orders in a map and, when built with a file, mirrors every
 * change into a journal. The file constructor loads the journal into the map, then rewrites it at
 * once. Each call to remember, markInFlight or forget appends one line. Once the journal reports
 * 1000 appended lines, the file is rewritten with only the entries still fresh. Every time, both
 * for pruning and for what is written, comes from clock_, so a clock given to setClock governs
 * both.
 */
#include "operations/flow_number_filter.h"

#include <cstdint>
#include <utility>

#include "common/log.h"
#include "common/text.h"
#include "operations/flow_number_file.h"

namespace {

using std::chrono::milliseconds;

// The default clock; setClock also falls back to it when handed an empty function.
FlowNumberFilter::TimePoint systemNow() {
  return std::chrono::system_clock::now();
}

// As the journal keeps a time: milliseconds since 1970.
std::int64_t journalTime(FlowNumberFilter::TimePoint time) {
  // duration_cast truncates, so any part finer than a millisecond is lost in the file, and a
  // loaded entry can be slightly older than the one written.
  return std::chrono::duration_cast<milliseconds>(time.time_since_epoch()).count();
}

}  // namespace

// journal_ stays empty here, so record returns at once and nothing touches a file.
FlowNumberFilter::FlowNumberFilter() : clock_(systemNow) {}

FlowNumberFilter::FlowNumberFilter(std::filesystem::path file)
    : clock_(systemNow), journal_(std::in_place, std::move(file)) {
  // load reads journal_->file(), so it can only run once journal_ has been built above.
  load();
}

bool FlowNumberFilter::isNew(const std::string& flowNumber) {
  const TimePoint now = clock_();
  // Pruning happens only here and only in memory; stale lines stay in the file until the next
  // compaction. With an entry made at 10:00:00, a call at 10:04:59 sees age 4 and keeps it, while
  // 10:05:00 gives age 5, erases it and returns true.
  std::erase_if(entries_, [&](const auto& entry) { return !isFresh(entry.second.madeAt, now); });
  return entries_.find(flowNumber) == entries_.end();
}

void FlowNumberFilter::remember(const std::string& flowNumber) {
  const TimePoint now = clock_();
  // This replaces an in-flight entry of the same number and restarts its age, so the five minutes
  // count from the outcome rather than from sending.
  entries_[flowNumber] = Entry{now, false};
  record(flowNumber, FlowNumberEntry::kPlaced, now);
}

void FlowNumberFilter::markInFlight(const std::string& flowNumber) {
  const TimePoint now = clock_();
  entries_[flowNumber] = Entry{now, true};
  record(flowNumber, FlowNumberEntry::kInFlight, now);
}

void FlowNumberFilter::forget(const std::string& flowNumber) {
  // Erasing an absent number changes nothing, but a dropped line is still appended.
  entries_.erase(flowNumber);
  record(flowNumber, FlowNumberEntry::kDropped, clock_());
}

void FlowNumberFilter::setClock(Clock clock) {
  // An empty Clock would throw when called, so it is replaced by systemNow.
  clock_ = clock ? std::move(clock) : Clock(systemNow);
}

// A madeAt later than now gives a negative age, which counts as fresh.
bool FlowNumberFilter::isFresh(TimePoint madeAt, TimePoint now) const {
  // Whole minutes, truncated: 4 minutes 59 seconds is an age of 4.
  return std::chrono::duration_cast<std::chrono::minutes>(now - madeAt) < kFreshFor;
}

void FlowNumberFilter::load() {
  const std::filesystem::path& file = journal_->file();
  FlowNumberEntries stored;
  std::string error;
  std::error_code ignored;
  // The error code is discarded, so a failing existence check is handled like a missing file.
  if (!std::filesystem::exists(file, ignored)) {
    writeLog(kLogError, L"下单流水号记录文件[%s]不存在，以空记录启动", pathToWide(file));
  } else if (!journal_->read(stored, error)) {
    writeLog(kLogError, L"读取下单流水号记录文件[%s]失败，以空记录启动：%s", pathToWide(file),
             error);
  } else {
    // Entries are taken whatever their age; the first isNew call prunes the stale ones.
    for (const auto& [flowNumber, entry] : stored) {
      const TimePoint madeAt{milliseconds(entry.madeAt)};
      // Only kInFlight sets the flag; every other stored state comes in as placed.
      entries_[flowNumber] = Entry{madeAt, entry.state == FlowNumberEntry::kInFlight};
    }
  }
  // This runs on every path, so a missing or unreadable file is replaced by one holding the fresh
  // entries.
  compact();
}

void FlowNumberFilter::record(const std::string& flowNumber, const char* state, TimePoint madeAt) {
  if (!journal_) return;
  // Enough lines to cover many minutes of orders between two compactions.
  constexpr std::size_t kCompactAfter = 1000;
  // A failed append is only logged; the map has already changed, so filtering goes on.
  if (!journal_->append(FlowNumberEntry{flowNumber, journalTime(madeAt), state})) {
    writeLog(kLogError, L"写入下单流水号记录文件[%s]失败", pathToWide(journal_->file()));
  }
  if (journal_->appended() >= kCompactAfter) compact();
}

void FlowNumberFilter::compact() {
  const TimePoint now = clock_();
  FlowNumberEntries fresh;
  for (const auto& [flowNumber, entry] : entries_) {
    // Compaction builds its list from entries_, so forgotten numbers and stale entries drop out of
    // the file even before isNew prunes them.
    if (!isFresh(entry.madeAt, now)) continue;
    fresh[flowNumber] =
        FlowNumberEntry{flowNumber, journalTime(entry.madeAt),
                        entry.inFlight ? FlowNumberEntry::kInFlight : FlowNumberEntry::kPlaced};
  }
  if (!journal_->compact(fresh)) {
    writeLog(kLogError, L"写入下单流水号记录文件[%s]失败", pathToWide(journal_->file()));
  }
}
