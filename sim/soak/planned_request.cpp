/*
 * Hands out flow numbers from one atomic counter and pads request codes into the fixed-width
 * header.
 */
#include "planned_request.h"

namespace soak {

std::string FlowNumbers::take() {
  return std::to_string(next_++ % 100000000);
}

std::string headerOf(const std::string& code, const std::string& machine) {
  std::string header = code;
  if (header.size() < 4) header.append(4 - header.size(), ' ');
  return header + " " + machine;
}

}  // namespace soak
