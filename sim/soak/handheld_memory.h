#ifndef TOLVANE_SIM_SOAK_HANDHELD_MEMORY_H_
#define TOLVANE_SIM_SOAK_HANDHELD_MEMORY_H_

#include <string>
#include <vector>

#include "planned_request.h"
#include "shop_codes.h"

namespace soak {

// What a handheld remembers between requests: whether someone is signed in
// on it, the tables its waiter opened (and moved, but not merged away), and
// its last order, which a failing radio link makes it send again:
// an order that failed often goes out again with its flow number (a second
// time now and then), one that succeeded sometimes too; one the proxy
// refused as a duplicate does not.
class HandheldMemory {
 public:
  bool signedIn() const { return signed_in_; }
  // A table to work on: mostly one opened here, else any of the shop's.
  const std::string& anyTable(Random& random) const;

  // Whether the last order goes out again next.
  bool repeatDue() const { return repeat_due_; }
  // The last order once more, marked as repeated.
  PlannedRequest repeat();
  // An order about to go out for the first time.
  void sent(const PlannedRequest& order) { last_order_ = order; }

  // What the answer (lines after the header, UTF-8) to `request` tells.
  void answered(const PlannedRequest& request, const std::vector<std::string>& lines,
                Random& random);

 private:
  void tableAnswered(const PlannedRequest& request, const std::vector<std::string>& lines);

  bool signed_in_ = false;
  std::vector<std::string> tables_;  // opened here, the latest last
  PlannedRequest last_order_;
  bool repeat_due_ = false;
};

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_HANDHELD_MEMORY_H_
