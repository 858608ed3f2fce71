/*
 * Decides from the Host and Origin headers whether a request may reach the control service or its
 * console. Host names and origins are compared lowercased. A port is cut off only when it is all
 * digits and not inside IPv6 brackets.
 */
#include "control/local_caller.h"

#include <algorithm>
#include <cctype>

namespace util {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// "name" or "name:port" with a decimal port; "[::1]:80" keeps its brackets.
std::string_view withoutPort(std::string_view host_port) {
  std::size_t colon = host_port.rfind(':');
  if (colon == std::string_view::npos) return host_port;
  std::string_view port = host_port.substr(colon + 1);
  bool digits = std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
  // In "[::1]" the last colon lies before ']', so it belongs to the address and is not a port
  // separator. In "[::1]:80" the colon comes after ']', so ":80" is removed.
  bool inside_brackets = host_port.front() == '[' && host_port.find(']') > colon;
  if (!digits || inside_brackets) return host_port;
  return host_port.substr(0, colon);
}

bool isLoopbackHost(std::string_view host) {
  return host == "localhost" || host == "127.0.0.1" || host == "[::1]";
}

bool isLoopbackOrigin(const std::string& origin) {
  constexpr std::string_view kScheme = "http://";
  if (origin.rfind(kScheme, 0) != 0) return false;
  std::string_view rest = std::string_view(origin).substr(kScheme.size());
  if (rest.empty() || rest.find('/') != std::string_view::npos) return false;
  return isLoopbackHost(withoutPort(rest));
}

}  // namespace

bool isAllowedCaller(const CallerPolicy& policy, std::string_view method, std::string_view host,
                     const std::string* origin) {
  if (!host.empty()) {
    std::string name = lower(withoutPort(host));
    if (!isLoopbackHost(name) && name != lower(policy.address)) return false;
  }
  if (origin == nullptr || (method != "POST" && method != "OPTIONS")) return true;
  if (isLoopbackOrigin(lower(*origin))) return true;
  return std::any_of(
      policy.corsOrigins.begin(), policy.corsOrigins.end(),
      [&](const std::string& allowed) { return allowed == "*" || allowed == *origin; });
}

bool isOwnOrigin(std::string_view host, const std::string* origin) {
  if (origin == nullptr) return true;
  return !host.empty() && lower(*origin) == "http://" + lower(host);
}

}  // namespace util
