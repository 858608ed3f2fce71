#ifndef TOLVANE_SIM_SOAK_ORDER_CHECK_H_
#define TOLVANE_SIM_SOAK_ORDER_CHECK_H_

#include <map>
#include <string>
#include <vector>

#include "ledger.h"
#include "tally.h"

namespace soak {

// The orders the local server holds against the ones the proxy accepted.
// Each order's notes carry its flow number, so every placement is matched
// to the requests of its flow: a flow placed twice is doubled, a flow
// accepted but never placed is lost. A flow placed whose answers were all
// failures is explained only by a fault that withheld the server's answer
// after it had acted ("actClose", "actSilent"): the proxy could not know,
// and must then have refused every repeat of it as a duplicate. Temporary
// dishes carry no flow number and are held against the counts alone.
struct OrderCheck {
  int flows = 0;             // orders the soak made (repeats not counted)
  int accepted = 0;          // flows the proxy answered as placed
  int placed = 0;            // orders the server placed
  int repeatsRefused = 0;    // repeats answered as possible duplicates
  int placedUnanswered = 0;  // placed, answered as failed: the answer withheld
  std::map<std::string, int> unansweredByFault;
  int temporaryAccepted = 0;
  int temporaryPlaced = 0;
  int temporaryUnanswered = 0;
  std::vector<std::string> problems;  // doubled, lost or unexplained
};

OrderCheck checkOrders(const std::map<std::string, FlowAnswers>& answers,
                       const std::vector<Placement>& placements, int temporaryAccepted);

// Whether a fault with this mode lets the action happen but keeps its
// answer from the caller.
bool withholdsAnswer(const std::string& fault);

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_ORDER_CHECK_H_
