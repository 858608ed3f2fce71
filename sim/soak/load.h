#ifndef TOLVANE_SIM_SOAK_LOAD_H_
#define TOLVANE_SIM_SOAK_LOAD_H_

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "busy_meter.h"
#include "handheld.h"
#include "planned_request.h"
#include "stand_in_control.h"
#include "station_software.h"
#include "tally.h"

namespace soak {

// The shift's size: handhelds on each base station, and testers at "/mock".
inline constexpr int kBaseStations = 8;
inline constexpr int kHandheldsPerStation = 3;
inline constexpr int kMockTesters = 4;

// How long a request may take before it counts as never answered: far more
// than a request stuck behind others, each waiting out the proxy's whole
// deadline for the local server, can take.
inline constexpr std::chrono::seconds kAnswerLimit{150};

// What the threads of the load share.
struct Shift {
  StationSoftware& station;
  Tally& tally;
  // Open while any request is under way: the time the proxy had work.
  BusyMeter& outstanding;
  FlowNumbers& flows;
  const std::atomic<bool>& stop;
  int httpPort = 0;
  // Notifications posted per base station (1 to 8) and echoes asked for, to
  // hold against the acknowledgements received.
  std::array<std::atomic<std::uint64_t>, 9> notified{};
  std::atomic<std::uint64_t> echoes{0};
};

// Plays the handhelds of base station `station` until `stop`, one request at
// a time as the station software does. A request that is never acknowledged
// ends the station's play (what comes after could not be told apart).
void runBaseStation(Shift& shift, int station, std::vector<Handheld> handhelds, unsigned seed);

// A tester at "/mock" until `stop`.
void runMockTester(Shift& shift, unsigned seed);

// The cashier until `stop`: every second or so a table settled at the POS,
// as guests pay and leave, so that the shop's orders turn over as a real
// shop's do (without it, orders and the answers about them only grow). How
// many tables with orders were settled.
int runCashier(Shift& shift, StandInControl& standIn, unsigned seed);

// What an answer (lines after the header, UTF-8) to an order or a temporary
// dish tells the tally.
void recordOutcome(Tally& tally, const PlannedRequest& request,
                   const std::vector<std::string>& lines);

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_LOAD_H_
