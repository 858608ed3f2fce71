/*
 * Matches the orders the local server placed against the answers the soak's flows received.
 * Placements are grouped by the flow number read from their notes. Each answered flow is then
 * judged by how often it was placed and how often it was accepted. Temporary dishes are checked by
 * their counts alone. Anything that does not add up becomes a line in problems.
 */
#include "order_check.h"

#include "lsclient/actions.h"
#include "shop_codes.h"

namespace soak {

bool withholdsAnswer(const std::string& fault) {
  return fault == "actClose" || fault == "actSilent";
}

OrderCheck checkOrders(const std::map<std::string, FlowAnswers>& answers,
                       const std::vector<Placement>& placements, int temporaryAccepted) {
  OrderCheck check;
  check.temporaryAccepted = temporaryAccepted;
  std::map<std::string, std::vector<const Placement*>> placedByFlow;
  for (const Placement& placement : placements) {
    // Temporary dishes are only counted here, because they carry no flow to match.
    if (placement.action == ls_action::kDinnerOrder) {
      ++check.temporaryPlaced;
      if (withholdsAnswer(placement.fault)) ++check.temporaryUnanswered;
      continue;
    }
    if (placement.action != ls_action::kDinnerAddItemAndOrder) continue;
    ++check.placed;
    const std::string flow = flowOfNotes(placement.notes);
    // A placement whose notes yield no flow, or whose flow the soak never sent, is reported and
    // left out of the match.
    if (flow.empty() || answers.find(flow) == answers.end()) {
      check.problems.push_back("order " + placement.orderId + " of table " + placement.tableId +
                               " placed by no order of the soak");
      continue;
    }
    placedByFlow[flow].push_back(&placement);
  }

  for (const auto& [flow, answered] : answers) {
    ++check.flows;
    check.repeatsRefused += answered.duplicates;
    if (answered.accepted > 0) ++check.accepted;
    const auto found = placedByFlow.find(flow);
    const std::size_t placed = found == placedByFlow.end() ? 0 : found->second.size();
    const std::string what = "flow " + flow + ": ";
    // A doubled flow is reported once, and the checks after this one are skipped for it.
    if (placed > 1) {
      check.problems.push_back(what + "placed " + std::to_string(placed) + " times (doubled)");
      continue;
    }
    if (answered.accepted > 1) {
      check.problems.push_back(what + "answered as placed " + std::to_string(answered.accepted) +
                               " times");
    }
    if (placed == 0) {
      if (answered.accepted > 0)
        check.problems.push_back(what + "accepted but never placed (lost)");
      continue;
    }
    // At this point exactly one placement exists, so its fault decides the case.
    const std::string& fault = found->second.front()->fault;
    if (answered.accepted > 0) {
      if (withholdsAnswer(fault)) {
        check.problems.push_back(what + "accepted though the server withheld its answer (" + fault +
                                 ")");
      }
      continue;
    }
    // The flow was placed but never accepted, and no fault withheld the answer, so the failure
    // answer itself was wrong.
    if (!withholdsAnswer(fault)) {
      check.problems.push_back(what + "placed but answered as failed" +
                               (fault.empty() ? "" : " (fault " + fault + ")"));
      continue;
    }
    ++check.placedUnanswered;
    ++check.unansweredByFault[fault];
  }

  // Every temporary placement whose answer was not withheld must have been accepted. For example,
  // 10 placed with 2 withheld needs exactly 8 accepted.
  if (check.temporaryPlaced - check.temporaryUnanswered != check.temporaryAccepted) {
    check.problems.push_back("temporary dishes: " + std::to_string(check.temporaryPlaced) +
                             " placed, " + std::to_string(check.temporaryUnanswered) +
                             " of them with the answer withheld, but " +
                             std::to_string(check.temporaryAccepted) + " answered as placed");
  }
  return check;
}

}  // namespace soak
