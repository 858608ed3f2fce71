#ifndef TOLVANE_SIM_STATION_SCREEN_H_
#define TOLVANE_SIM_STATION_SCREEN_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace station {

inline constexpr int kScreenColumns = 20;

// A response file as the handheld gets it: the header and the answer lines,
// still in the ANSI code page.
struct Answer {
  std::string header;
  std::vector<std::string> lines;
};

// One answer line (ANSI code page) as the screen shows it: decoded to UTF-8
// and padded to the 20 columns, every double-byte character two columns wide
// as on the handheld, also those a terminal draws one column wide ("√" and
// "⊙" of the bill get a blank after them).
std::string screenLine(const std::string& ansi);

// Reads <folder>/R<n>.TXT; nothing when it cannot be read.
std::optional<Answer> readAnswer(const std::filesystem::path& folder, int station);

// The handheld's screen: a frame 20 columns wide, each answer line decoded to
// UTF-8 between bars ("|不支持，请POS端操作 |"). One double-byte character
// takes two columns, as on the handheld.
std::string renderScreen(int station, const Answer& answer);

// What the download window would load: one line per base-data table with its
// row count, or what is wrong with it.
std::vector<std::string> checkBaseDataTables(const std::filesystem::path& folder);

}  // namespace station

#endif  // TOLVANE_SIM_STATION_SCREEN_H_
