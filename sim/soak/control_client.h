#ifndef TOLVANE_SIM_SOAK_CONTROL_CLIENT_H_
#define TOLVANE_SIM_SOAK_CONTROL_CLIENT_H_

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

namespace soak {

// The front end's side of the proxy's control service on a loopback port.
// One object per thread.
class ControlClient {
 public:
  explicit ControlClient(int port);
  ~ControlClient();

  // Waits until the service answers at all.
  bool awaitService(std::chrono::milliseconds limit);
  // "/updateBaseData" with `body`; the answer's text, nothing when none came.
  std::optional<std::string> updateBaseData(const std::string& body);
  // "/mock" with `body`; the answer's lines, nothing when no answer of the
  // right shape came (`error` then tells what came).
  std::optional<std::vector<std::string>> mock(const std::string& body, std::string& error);

 private:
  std::unique_ptr<httplib::Client> client_;
};

// The front end's base data for the soak's shift: eight base stations with
// three handhelds each.
std::string updateBaseDataBody(int stations, int handheldsPerStation);
// The machine number of handheld `index` (0 on) of base station `station`.
std::string machineOf(int station, int index, int handheldsPerStation);

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_CONTROL_CLIENT_H_
