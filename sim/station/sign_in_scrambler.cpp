/*
 * Builds a handheld's scrambled sign-in line: the three fields are blank-padded to fixed widths,
 * and each of the 20 plain bytes is shifted by the offset at its position plus the digit.
 */
#include "sign_in_scrambler.h"

#include <cstddef>

namespace station {
namespace {

bool padTo(std::string& text, std::size_t width) {
  if (text.size() > width) return false;
  text.append(width - text.size(), ' ');
  return true;
}

}  // namespace

std::optional<std::string> scrambleSignInLine(const std::string& device,
                                              const std::string& employee,
                                              const std::string& password, int digit,
                                              const std::vector<int>& offsets) {
  std::string d = device, e = employee, p = password;
  if (!padTo(d, 10) || !padTo(e, 4) || !padTo(p, 6)) return std::nullopt;
  if (digit < 0 || digit > 9) return std::nullopt;
  const std::string plain = d + e + p;
  // The highest index read is 19 plus digit, at most 28, so 29 offsets cover every digit; digit 3,
  // for example, reads offsets[3] to offsets[22].
  if (offsets.size() < plain.size() + 9) return std::nullopt;
  std::string line = "!" + std::string(1, static_cast<char>('0' + digit));
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const int offset = offsets[i + static_cast<std::size_t>(digit)];
    line.push_back(static_cast<char>(static_cast<unsigned char>(plain[i]) + offset));
  }
  return line + "00";
}

}  // namespace station
