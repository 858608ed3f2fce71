#ifndef TOLVANE_SIM_SOAK_REPORT_H_
#define TOLVANE_SIM_SOAK_REPORT_H_

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "base_data_updates.h"
#include "order_check.h"
#include "process_watch.h"
#include "tally.h"

namespace soak {

// Everything a soak found, for its closing report.
struct SoakReport {
  int seconds = 0;
  unsigned seed = 0;
  Tally::Figures requests;
  std::vector<std::string> acknowledgements;  // what the counts came to
  OrderCheck orders;
  UpdateFigures updates;
  int tablesSettled = 0;
  std::map<std::string, int> faultsSwitched;
  std::map<std::string, int> faultsTaken;
  double serverBusySeconds = 0;  // the stand-in answering
  double proxyBusySeconds = 0;   // some request under way
  Flatness resources;
  std::vector<std::string> ending;    // how the proxy ended
  std::vector<std::string> problems;  // every check that failed
};

// The figures, then the verdict: "soak: PASS" or "soak: FAIL" with the
// problems (the first of each kind the tally kept).
void printReport(const SoakReport& report, std::ostream& out);

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_REPORT_H_
