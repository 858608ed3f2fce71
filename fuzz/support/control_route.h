#ifndef TOLVANE_FUZZ_SUPPORT_CONTROL_ROUTE_H_
#define TOLVANE_FUZZ_SUPPORT_CONTROL_ROUTE_H_

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// Posts `body` to a route of the control service as the HTTP library hands it
// to the main window, and returns the answer's body parsed. The window is one
// for the whole run, never shown and with its local-server client never
// started, so nothing leaves the process: every local-server call fails as an
// unreachable server's would. A route's answer that is not a JSON object is a
// finding.
nlohmann::json postToRoute(const std::string& path, std::string_view body);

#endif  // TOLVANE_FUZZ_SUPPORT_CONTROL_ROUTE_H_
