#ifndef TOLVANE_HOST_LOGGED_BODY_H_
#define TOLVANE_HOST_LOGGED_BODY_H_

#include <string>
#include <string_view>

// A control-service request body as the log may show it: the "adminToken"
// member and, in a simulated sign-in ("type" "DL"), the password inside its
// "data" text read "***". A body that is not a JSON object has no known
// secret and is shown as it came.
std::string loggedBody(std::string_view body);

#endif  // TOLVANE_HOST_LOGGED_BODY_H_
