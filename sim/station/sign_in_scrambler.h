#ifndef TOLVANE_SIM_STATION_SIGN_IN_SCRAMBLER_H_
#define TOLVANE_SIM_STATION_SIGN_IN_SCRAMBLER_H_

#include <optional>
#include <string>
#include <vector>

namespace station {

// What a handheld sends when it signs in: "!", the digit `digit`, the 20
// bytes device (10), employee number (4) and password (6), each raised by the
// installation's offset at its place plus `digit`, then 2 filler bytes. The
// three texts are padded with blanks to their widths; nothing when one is
// wider, when `digit` is not 0 to 9 or when there are fewer than 29 offsets.
std::optional<std::string> scrambleSignInLine(const std::string& device,
                                              const std::string& employee,
                                              const std::string& password, int digit,
                                              const std::vector<int>& offsets);

}  // namespace station

#endif  // TOLVANE_SIM_STATION_SIGN_IN_SCRAMBLER_H_
