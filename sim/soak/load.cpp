#include "load.h"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

#include "answer_texts.h"
#include "common/text.h"
#include "control_client.h"
#include "mock_handheld.h"

namespace soak {
namespace {

using Clock = std::chrono::steady_clock;

// Drops the header line, and an empty answer gives no lines.
std::vector<std::string> afterHeader(const std::vector<std::string>& answer) {
  if (answer.empty()) return {};
  return std::vector<std::string>(answer.begin() + 1, answer.end());
}

// Asks for the echo of 11 now and then, as the station software may.
bool echoed(Shift& shift) {
  ++shift.echoes;
  shift.outstanding.open();
  // The 150 s limit becomes 150000 ms.
  const bool answered =
      shift.station.echo(std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerLimit));
  shift.outstanding.close();
  return answered;
}

}  // namespace

void recordOutcome(Tally& tally, const PlannedRequest& request,
                   const std::vector<std::string>& lines) {
  // Every answer is counted under its code. Orders with a flow are also counted by flow and
  // outcome, and temporary dishes by whether the accepted text appears.
  tally.answer(request.code, lines);
  if (request.code == "DC" && !request.flow.empty())
    tally.order(request.flow, orderAnswerOf(lines));
  if (request.code == "LSC") {
    tally.temporaryDish(std::find(lines.begin(), lines.end(), kTemporaryDishAcceptedText) !=
                        lines.end());
  }
}

void runBaseStation(Shift& shift, int station, std::vector<Handheld> handhelds, unsigned seed) {
  Random random(seed);
  const std::string where = "base station " + std::to_string(station) + ": ";
  while (!shift.stop) {
    // About one turn in 200 asks for an echo instead of sending a request.
    if (chance(random, 0.005)) {
      if (!echoed(shift)) shift.tally.problem(where + "message 11 was not echoed");
      continue;
    }
    // At least one handheld is needed, since size() - 1 is the upper bound.
    Handheld& handheld =
        handhelds[std::uniform_int_distribution<std::size_t>(0, handhelds.size() - 1)(random)];
    const PlannedRequest request = handheld.next(random, shift.flows);
    if (request.bytes.empty()) {
      shift.tally.problem(where + "the soak cannot lay out a request: " + request.code);
      continue;
    }
    shift.outstanding.open();
    const Delivery delivery =
        shift.station.deliver(station, request.bytes,
                              std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerLimit));
    shift.outstanding.close();
    if (!delivery.written) {
      shift.tally.problem(where + "cannot write the request file");
      continue;
    }
    // This counts every written file, whether or not it was acknowledged, so it can be held
    // against the acknowledgements.
    ++shift.notified[station];
    if (!delivery.acknowledged) {
      shift.tally.problem(where + request.header + " was never acknowledged; the station stops");
      // Only this station's thread ends, and the others carry on.
      return;
    }
    shift.tally.request("station", request.code, delivery.latency);
    if (delivery.extraAcknowledgements > 0) {
      shift.tally.problem(where + request.header + " acknowledged more than once");
    }
    std::optional<std::vector<std::string>> answer;
    // A missing answer stays empty rather than becoming an empty list, so answerProblems can tell
    // "none came" from "came empty".
    if (delivery.answer) {
      answer.emplace();
      for (const std::string& line : *delivery.answer) answer->push_back(ansiToUtf8(line));
    }
    shift.tally.problems(answerProblems(request, answer));
    const std::vector<std::string> lines =
        answer ? afterHeader(*answer) : std::vector<std::string>{};
    handheld.answered(request, lines, random);
    recordOutcome(shift.tally, request, lines);
  }
}

int runCashier(Shift& shift, StandInControl& standIn, unsigned seed) {
  Random random(seed);
  int settled = 0;
  while (!shift.stop) {
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(300, 1000)(random)));
    // Any of the shop's tables may be picked, so settled counts only tables that had orders.
    const std::optional<int> orders = standIn.settle(anyOf(random, tableCodes()));
    if (!orders) {
      shift.tally.problem("the cashier could not settle a table at localserver-sim");
    } else if (*orders > 0) {
      ++settled;
    }
  }
  return settled;
}

void runMockTester(Shift& shift, unsigned seed) {
  Random random(seed);
  ControlClient client(shift.httpPort);
  MockHandheld handheld;
  while (!shift.stop) {
    const PlannedRequest request = handheld.next(random, shift.flows);
    std::string error;
    shift.outstanding.open();
    // The latency covers only the HTTP call.
    const Clock::time_point sent = Clock::now();
    const std::optional<std::vector<std::string>> answer = client.mock(request.bytes, error);
    const Clock::duration latency = Clock::now() - sent;
    shift.outstanding.close();
    if (!answer) {
      shift.tally.problem("mock " + request.code + ": " + error);
      continue;
    }
    shift.tally.request("mock", request.code, latency);
    // An empty header marks a request that could not be laid out, and the proxy must answer with
    // exactly the single not-written text.
    if (request.header.empty()) {
      if (*answer != std::vector<std::string>{kMockNotWrittenText}) {
        shift.tally.problem("mock " + request.code + ": an unwritable request not refused");
      }
      continue;
    }
    shift.tally.problems(answerProblems(request, answer));
    const std::vector<std::string> lines = afterHeader(*answer);
    handheld.answered(request, lines, random);
    recordOutcome(shift.tally, request, lines);
  }
}

}  // namespace soak
