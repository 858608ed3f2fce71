#include "fault_schedule.h"

#include <thread>
#include <utility>
#include <vector>

#include "lsclient/actions.h"

namespace soak {
namespace {

using namespace std::chrono_literals;

// The actions the proxy's requests and exports make, by how often a fault
// is put on them.
const std::vector<std::pair<const char*, double>>& targets() {
  static const std::vector<std::pair<const char*, double>> all = {
      {ls_action::kQueryTableList, 20},
      {ls_action::kDinnerAddItemAndOrder, 16},
      {ls_action::kModifyOrderNote, 8},
      {ls_action::kQueryDishStock, 8},
      {ls_action::kLogin, 6},
      {ls_action::kOpenTable, 6},
      {ls_action::kQueryCart, 6},
      {ls_action::kBatchVerifyAuth, 4},
      {ls_action::kAddItem, 4},
      {ls_action::kDinnerOrder, 4},
      {ls_action::kBatchReturnGoods, 4},
      {ls_action::kSwitchTable, 3},
      {ls_action::kMergeRemovePromo, 3},
      {ls_action::kPrintPreCheckoutReceipt, 3},
      {ls_action::kUrgeDish, 3},
      {ls_action::kFinishDish, 3},
      {ls_action::kLogout, 2},
      // Only the exports ask these, once in 15 s; a fault waits for its
      // action's next answer, so a rare one is enough.
      {ls_action::kQueryCookbookContent, 0.3},
      {ls_action::kQueryDishPage, 0.3},
      {ls_action::kQueryCookingMethods, 0.3},
      {ls_action::kQueryReasons, 0.3},
  };
  return all;
}

// The actions a never-answered fault goes to, in turn: the order first, so
// that every run sees an order placed whose answer never came.
const std::vector<std::pair<const char*, const char*>>& stalls() {
  static const std::vector<std::pair<const char*, const char*>> all = {
      {ls_action::kDinnerAddItemAndOrder, "actSilent"},
      {ls_action::kQueryTableList, "silent"},
      {ls_action::kOpenTable, "actSilent"},
      {ls_action::kLogin, "silent"},
  };
  return all;
}

constexpr auto kFirstStall = 10s;
constexpr auto kBetweenStalls = 40s;

}  // namespace

bool FaultSchedule::send(const std::string& action, const nlohmann::json& fault) {
  const bool taken = stand_in_.fault(action, fault);
  std::lock_guard lock(mutex_);
  if (taken) {
    ++counts_[fault.value("mode", "")];
  } else {
    ++failures_;
  }
  return taken;
}

nlohmann::json FaultSchedule::anyFault() {
  nlohmann::json fault = {{"times", 1}};
  const std::vector<std::pair<double, std::function<void()>>> modes = {
      {20, [&] { fault["mode"] = "refuse"; }},
      {12, [&] { fault["mode"] = "invalidJson"; }},
      {12, [&] { fault["mode"] = "close"; }},
      {10, [&] { fault["mode"] = "actClose"; }},
      {15,
       [&] {
         fault["mode"] = "late";
         fault["delayMs"] = std::uniform_int_distribution<int>(100, 1000)(random_);
       }},
      {15,
       [&] {
         fault["mode"] = "splitWrites";
         fault["pauseMs"] = std::uniform_int_distribution<int>(5, 200)(random_);
       }},
      {5, [&] { fault["mode"] = "nullMembers"; }},
      {3, [&] { fault["mode"] = "shortLength"; }},
      {3, [&] { fault["mode"] = "oversize"; }},
      {2, [&] { fault["mode"] = "deepJson"; }},
  };
  byWeight(random_, modes);
  return fault;
}

void FaultSchedule::run(const std::atomic<bool>& stop) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point next_stall = start + kFirstStall;
  std::size_t stall = 0;
  std::vector<double> weights;
  for (const auto& target : targets()) weights.push_back(target.second);
  std::discrete_distribution<std::size_t> action(weights.begin(), weights.end());
  auto pause = [&](int low, int high) {
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(low, high)(random_)));
  };

  while (!stop) {
    pause(0, 300);
    if (stop) break;
    std::string target;
    nlohmann::json fault;
    if (Clock::now() >= next_stall) {
      const auto& [stalled, mode] = stalls()[stall++ % stalls().size()];
      target = stalled;
      fault = {{"mode", mode}, {"times", 1}};
      next_stall += kBetweenStalls;
    } else {
      target = targets()[action(random_)].first;
      fault = anyFault();
    }
    send(target, fault);
    pause(150, 600);
    // A fault lasts for its moment: one no request met by then is taken
    // back, lest it lie in wait for an action that has gone quiet (as the
    // table list does while a failed export has left no tables to look up).
    send(target, {{"mode", "none"}});
  }
  clearAll();
}

void FaultSchedule::clearAll() {
  for (const auto& target : targets()) send(target.first, {{"mode", "none"}});
}

std::map<std::string, int> FaultSchedule::counts() const {
  std::lock_guard lock(mutex_);
  std::map<std::string, int> counts = counts_;
  counts.erase("none");
  return counts;
}

int FaultSchedule::failures() const {
  std::lock_guard lock(mutex_);
  return failures_;
}

}  // namespace soak
