#ifndef TOLVANE_SIM_SOAK_FAULT_SCHEDULE_H_
#define TOLVANE_SIM_SOAK_FAULT_SCHEDULE_H_

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "shop_codes.h"
#include "stand_in_control.h"

namespace soak {

// The local server stand-in misbehaving at random moments, as it is told
// over its own protocol ("/sim/fault"): one fault after another, each for the
// next answer of an action the proxy uses (weighted towards the ones every
// request makes and the order itself) and for a few hundred milliseconds
// only. The modes are
// the stand-in's: refusals, answers that are not JSON or nested too deep,
// members set to null, answers in split writes or late, connections closed
// with or without the action carried out, bad frame headers. An answer that
// never comes costs the proxy its whole deadline with every handheld waiting
// behind it, so those ("silent", "actSilent") come on a schedule of their
// own, once in a while.
class FaultSchedule {
 public:
  FaultSchedule(StandInControl& standIn, unsigned seed) : stand_in_(standIn), random_(seed) {}

  // Switches faults on until `stop` is set; then clears every one.
  void run(const std::atomic<bool>& stop);

  // The faults switched on, by mode.
  std::map<std::string, int> counts() const;
  // How many could not be switched on (the stand-in did not take them).
  int failures() const;

 private:
  bool send(const std::string& action, const nlohmann::json& fault);
  nlohmann::json anyFault();
  void clearAll();

  StandInControl& stand_in_;
  Random random_;
  mutable std::mutex mutex_;
  std::map<std::string, int> counts_;
  int failures_ = 0;
};

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_FAULT_SCHEDULE_H_
