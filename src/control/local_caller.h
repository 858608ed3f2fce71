#ifndef TOLVANE_CONTROL_LOCAL_CALLER_H_
#define TOLVANE_CONTROL_LOCAL_CALLER_H_

#include <string>
#include <string_view>
#include <vector>

namespace util {

// Who may call the control service.
struct CallerPolicy {
  std::string address;                   // the address the service listens on
  std::vector<std::string> corsOrigins;  // extra browser origins; "*" allows all
};

// The Host header must name a loopback host (localhost, 127.0.0.1, [::1]) or
// the listening address, with any port; a request without one is served. A
// POST or OPTIONS with an Origin header must come from a loopback origin
// (http://localhost, http://127.0.0.1, http://[::1], any port) or one of the
// allowed origins. `origin` is null when the request has no Origin header.
bool isAllowedCaller(const CallerPolicy& policy, std::string_view method, std::string_view host,
                     const std::string* origin);

// Whether a request of the technician's console may be served: one that
// carries an Origin must come from the console's own page, whose origin is
// "http://" followed by the request's Host (compared without regard to
// case). A page of any other origin, loopback ones and the allowed front-end
// origins included, gets nothing; requests without Origin (the page's own
// GETs, curl) are served.
bool isOwnOrigin(std::string_view host, const std::string* origin);

}  // namespace util

#endif  // TOLVANE_CONTROL_LOCAL_CALLER_H_
