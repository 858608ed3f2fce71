/*
 * Runs base-data updates through the control client on a timer during a soak shift. The station is
 * held for each update and must be started again afterwards. Counts and the longest wait are kept
 * in UpdateFigures.
 */
#include "base_data_updates.h"

#include <nlohmann/json.hpp>
#include <thread>

namespace soak {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

}  // namespace

bool updateBaseData(Shift& shift, ControlClient& client, UpdateFigures& figures) {
  ++figures.asked;
  // The start count is read before the hold; awaitStart compares against it afterwards.
  const std::uint64_t starts = shift.station.starts();
  shift.station.hold();
  shift.outstanding.open();
  const Clock::time_point asked = Clock::now();
  const std::optional<std::string> answer =
      client.updateBaseData(updateBaseDataBody(kBaseStations, kHandheldsPerStation));
  // Measured whatever the outcome, so a call that returns nothing still counts toward the longest
  // wait.
  figures.longestSeconds =
      std::max(figures.longestSeconds, std::chrono::duration<double>(Clock::now() - asked).count());
  shift.outstanding.close();

  bool ok = true;
  // Parsing with exceptions off turns bad text into a discarded value, which fails is_object, so
  // malformed JSON is a problem just like no answer.
  const nlohmann::json json =
      answer ? nlohmann::json::parse(*answer, nullptr, false) : nlohmann::json();
  if (json.is_object() && json["data"].is_array() && json["errorMsg"].is_string()) {
    ++figures.answered;
    ++figures.byErrorMsg[json["errorMsg"].get<std::string>()];
    for (const nlohmann::json& message : json["data"]) {
      if (message.value("content", "").rfind("从服务端同步", 0) == 0) {
        ++figures.withFetchFailed;
        break;
      }
    }
  } else {
    shift.tally.problem("base-data update: " +
                        (answer ? "answered " + answer->substr(0, 200) : std::string("no answer")));
    ok = false;
  }
  // The station software is started again whatever the export's outcome.
  if (!shift.station.awaitStart(starts, 30s)) {
    shift.tally.problem("base-data update: the station software was not started again");
    ok = false;
  }
  shift.station.announce();
  return ok;
}

UpdateFigures runBaseDataUpdates(Shift& shift, std::chrono::seconds interval) {
  UpdateFigures figures;
  ControlClient client(shift.httpPort);
  // next advances by whole intervals from the first deadline, so a slow update does not shift
  // later ones. If an update overruns, the next one runs on the following 100 ms tick, and stop is
  // not seen during an update.
  Clock::time_point next = Clock::now() + interval;
  while (!shift.stop) {
    std::this_thread::sleep_for(100ms);
    if (Clock::now() < next) continue;
    updateBaseData(shift, client, figures);
    next += interval;
  }
  return figures;
}

}  // namespace soak
