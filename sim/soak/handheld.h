#ifndef TOLVANE_SIM_SOAK_HANDHELD_H_
#define TOLVANE_SIM_SOAK_HANDHELD_H_

#include <string>
#include <vector>

#include "handheld_memory.h"
#include "handheld_requests.h"
#include "planned_request.h"
#include "shop_codes.h"

namespace soak {

// Who signs in on a handheld.
struct Waiter {
  std::string employee;
  std::string password;
};

// One handheld ordering machine of the shift. It keys what a waiter keys in
// a shift: signs in (now and then with a wrong password), opens, switches and
// merges tables, orders dishes and set meals, returns, urges and tally-marks
// them, asks for bills, free tables, bookings and the sold-out list, prints
// receipts, and now and then sends what the proxy refuses or leaves to the
// cashier. An order that fails is often sent again with its flow number, and
// one that succeeded sometimes too, as a failing radio link does.
//
// The request files are laid out by station-sim's handheld layouts.
class Handheld {
 public:
  Handheld(std::string machine, Waiter waiter, std::vector<int> signInOffsets);

  const std::string& machine() const { return machine_; }

  // The next request.
  PlannedRequest next(Random& random, FlowNumbers& flows);
  // What the answer (lines after the header, UTF-8) tells the handheld.
  void answered(const PlannedRequest& request, const std::vector<std::string>& lines,
                Random& random);

 private:
  PlannedRequest build(const std::vector<std::string>& words);
  PlannedRequest order(Random& random, FlowNumbers& flows);
  PlannedRequest signIn(Random& random);
  PlannedRequest bare(const std::string& code);

  std::string machine_;
  Waiter waiter_;
  station::HandheldRequests layouts_;
  HandheldMemory memory_;
};

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_HANDHELD_H_
