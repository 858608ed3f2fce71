#ifndef TOLVANE_OPERATIONS_FLOW_NUMBER_FILTER_H_
#define TOLVANE_OPERATIONS_FLOW_NUMBER_FILTER_H_

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "operations/flow_number_file.h"

// The flow numbers of recent orders, so that an order which a failing radio
// link delivers twice is placed once. An entry holds the time point at which
// it was made; its age is counted in whole minutes (truncated), and it blocks
// its flow number while that age is below 5.
//
//   if (!filter.isNew(flow)) ... refuse as a duplicate
//   filter.markInFlight(flow);
//   ... send the order ...
//   accepted, or sent whole without an answer read ?
//       filter.remember(flow) : filter.forget(flow);
//
// A filter with a file survives a restart: every change is written down
// (flow_number_file.h) before the caller goes on, and a restarted filter
// starts with what the file holds. An order that was still in flight when
// the program ended may have been placed, so its entry blocks like any
// other.
//
// Not thread-safe: the request processor uses it under its lock only.
class FlowNumberFilter {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using Clock = std::function<TimePoint()>;

  static constexpr std::chrono::minutes kFreshFor{5};

  // An empty filter on the system clock, kept in memory only.
  FlowNumberFilter();
  // A filter kept in the journal `file` as well, starting with what it
  // holds. A missing or unreadable file gives an empty filter and one error
  // line, and is written anew.
  explicit FlowNumberFilter(std::filesystem::path file);

  // Removes every entry that is no longer fresh; true when `flowNumber` has
  // no entry left.
  bool isNew(const std::string& flowNumber);
  // The order of `flowNumber` was accepted, or went out without an answer
  // and may have been: its entry is set to now.
  void remember(const std::string& flowNumber);
  // The order of `flowNumber` is about to go out: it gets an entry made now,
  // marked as in flight until remember or forget tells its outcome.
  void markInFlight(const std::string& flowNumber);
  // The order of `flowNumber` was refused, or never went out: it may be sent
  // again at once.
  void forget(const std::string& flowNumber);

  // Tests set the time here; nothing: the system clock again.
  void setClock(Clock clock);

 private:
  struct Entry {
    TimePoint madeAt;
    bool inFlight = false;
  };

  bool isFresh(TimePoint madeAt, TimePoint now) const;
  void load();
  // Writes the change of `flowNumber` down, when the filter has a file.
  void record(const std::string& flowNumber, const char* state, TimePoint madeAt);
  // Replaces the file with the entries still fresh.
  void compact();

  Clock clock_;
  std::optional<FlowNumberJournal> journal_;
  std::unordered_map<std::string, Entry> entries_;
};

#endif  // TOLVANE_OPERATIONS_FLOW_NUMBER_FILTER_H_
