#ifndef TOLVANE_SIM_SOAK_BASE_DATA_UPDATES_H_
#define TOLVANE_SIM_SOAK_BASE_DATA_UPDATES_H_

#include <chrono>
#include <map>
#include <string>

#include "control_client.h"
#include "load.h"

namespace soak {

// What the updates came to.
struct UpdateFigures {
  int asked = 0;
  int answered = 0;
  std::map<std::string, int> byErrorMsg;  // the answers' "errorMsg"
  // Answered with a fetch from the local server failed: that part of the
  // catalogue is missing until the next update.
  int withFetchFailed = 0;
  double longestSeconds = 0;
};

// One base-data update as the front end asks for it, with the station
// software's side of it: notifications held, "/updateBaseData" posted, the
// station software's new start awaited and the window announced to it.
// False when the update was not answered or the station software was not
// started again (a problem in the tally either way).
bool updateBaseData(Shift& shift, ControlClient& client, UpdateFigures& figures);

// An update every `interval` until `stop`.
UpdateFigures runBaseDataUpdates(Shift& shift, std::chrono::seconds interval);

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_BASE_DATA_UPDATES_H_
