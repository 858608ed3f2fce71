#include "operations/flow_number_filter.h"

#include <utility>

namespace {

FlowNumberFilter::TimePoint systemNow() {
  return std::chrono::system_clock::now();
}

}  // namespace

FlowNumberFilter::FlowNumberFilter() : clock_(systemNow) {}

bool FlowNumberFilter::isNew(const std::string& flowNumber) {
  const TimePoint now = clock_();
  std::erase_if(entries_, [&](const auto& entry) { return !isFresh(entry.second, now); });
  return entries_.find(flowNumber) == entries_.end();
}

void FlowNumberFilter::remember(const std::string& flowNumber) {
  entries_[flowNumber] = clock_();
}

void FlowNumberFilter::setClock(Clock clock) {
  clock_ = clock ? std::move(clock) : Clock(systemNow);
}

bool FlowNumberFilter::isFresh(TimePoint madeAt, TimePoint now) const {
  // Whole minutes, truncated: 4 minutes 59 seconds is an age of 4.
  return std::chrono::duration_cast<std::chrono::minutes>(now - madeAt) < kFreshFor;
}
