#ifndef TOLVANE_SIM_SOAK_SOAK_SHOP_H_
#define TOLVANE_SIM_SOAK_SOAK_SHOP_H_

#include <filesystem>
#include <string>

namespace soak {

// The soak's shop is the sample shop with more tables, as a shop with two
// dozen handhelds has, and a day's stock that lasts the whole run.
inline constexpr int kExtraTables = 24;

// The handheld code of extra table `index` (1 to kExtraTables): "1001" on.
std::string extraTableCode(int index);

// Writes the soak's shop made from the sample shop: the extra tables, free,
// in the hall; every stock entry not sold out deep enough for any run. False
// with a message when the sample cannot be read or the shop written.
bool writeSoakShop(const std::filesystem::path& sample, const std::filesystem::path& target,
                   std::string& error);

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_SOAK_SHOP_H_
