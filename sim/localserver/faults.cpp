/*
 * Keeps the per-action fault table under a mutex: checks mode names, sets or clears faults, and
 * hands each fault out while counting down its remaining uses.
 */
#include "faults.h"

#include <algorithm>
#include <array>
#include <string_view>

bool isKnownFaultMode(const std::string& mode) {
  static constexpr std::array<std::string_view, 13> kModes = {
      "none", "refuse",   "invalidJson", "nullMembers", "splitWrites", "close",   "silent",
      "late", "oversize", "shortLength", "actClose",    "actSilent",   "deepJson"};
  return std::find(kModes.begin(), kModes.end(), mode) != kModes.end();
}

void FaultTable::set(const std::string& action, const Fault& fault) {
  std::lock_guard lock(mutex_);
  if (fault.mode.empty() || fault.mode == "none") {
    faults_.erase(action);
  } else {
    faults_[action] = fault;
  }
}

void FaultTable::clear() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

std::optional<Fault> FaultTable::take(const std::string& action) {
  std::lock_guard lock(mutex_);
  auto found = faults_.find(action);
  if (found == faults_.end()) return std::nullopt;
  Fault fault = found->second;
  // The copy returned holds the count before this use: with times 2 the first take returns 2 and
  // leaves 1, the second returns 1 and erases the entry; times 0 never counts down.
  if (found->second.times > 0 && --found->second.times == 0) faults_.erase(found);
  return fault;
}
