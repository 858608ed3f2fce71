#ifndef TOLVANE_SIM_SOAK_SOAK_RUN_H_
#define TOLVANE_SIM_SOAK_SOAK_RUN_H_

#include <filesystem>
#include <ostream>

namespace soak {

struct SoakOptions {
  int seconds = 120;                // of load
  std::filesystem::path runFolder;  // laid out afresh
  unsigned seed = 1;
};

// The whole soak. The proxy and localserver-sim are started from the run
// folder, this program being the station software; then, for `seconds`, the
// handhelds of eight base stations, four "/mock" testers, a base-data update
// every 15 s, the cashier settling tables and the stand-in's faults at random
// moments. Afterwards it
// checks that every request was answered once and with its own answer, that
// the orders the stand-in holds are the ones the proxy accepted (a
// difference only where a fault withheld the server's answer), that the
// proxy still serves, ends with status 0 on SIGTERM and kept its memory,
// threads and open files flat; and it prints the figures: latency p50 and
// p99, the share of the proxy's busy time spent inside the local server.
//
// Returns 0 when every check passed, 1 when one failed, 2 when the soak
// could not be set up.
int runSoak(const SoakOptions& options, std::ostream& out);

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_SOAK_RUN_H_
