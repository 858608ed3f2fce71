#ifndef TOLVANE_OPERATIONS_FLOW_NUMBER_FILTER_H_
#define TOLVANE_OPERATIONS_FLOW_NUMBER_FILTER_H_

#include <chrono>
#include <functional>
#include <string>
#include <unordered_map>

// The flow numbers of recent orders, so that an order which a failing radio
// link delivers twice is placed once. An entry holds the time point at which
// it was made; its age is counted in whole minutes (truncated), and it blocks
// its flow number while that age is below 5.
//
//   if (!filter.isNew(flow)) ... refuse as a duplicate
//   ... the local server accepts the order ...
//   filter.remember(flow);
//
// Not thread-safe: the request processor uses it under its lock only.
class FlowNumberFilter {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  using Clock = std::function<TimePoint()>;

  static constexpr std::chrono::minutes kFreshFor{5};

  // An empty filter on the system clock.
  FlowNumberFilter();

  // Removes every entry that is no longer fresh; true when `flowNumber` has
  // no entry left.
  bool isNew(const std::string& flowNumber);
  // Sets the entry of `flowNumber` to now, whether it had one or not.
  void remember(const std::string& flowNumber);

  // Tests set the time here; nothing: the system clock again.
  void setClock(Clock clock);

 private:
  bool isFresh(TimePoint madeAt, TimePoint now) const;

  Clock clock_;
  std::unordered_map<std::string, TimePoint> entries_;
};

#endif  // TOLVANE_OPERATIONS_FLOW_NUMBER_FILTER_H_
