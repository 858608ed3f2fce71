#ifndef TOLVANE_PLATFORM_SETTINGS_H_
#define TOLVANE_PLATFORM_SETTINGS_H_

#include <string>
#include <vector>

namespace platform {

// The proxy's own settings: string values of the registry key
// "Software\\WOW6432Node\\orvek\\tymo\\tolvane". Every one is optional; an
// empty or unusable value keeps the default.
struct ProxySettings {
  std::string httpAddress = "127.0.0.1";
  int httpPort = 1484;
  int localServerPort = 8624;
  std::vector<std::string> corsOrigins;  // "*" allows every origin
  bool mockEnabled = true;
  // The technician's console at "/" and its routes.
  bool consoleEnabled = true;
  std::string builtInAccount = "2222";
  std::string builtInPassword = "583917";
  std::string builtInTokenAlias = "fyke";
  std::string sealSalt = "Gq4%tWn8Lp2Hs6Ry";
  std::string sealSecret = "Wd9&fN4uYb!27qLs";
  std::string sealIv = "Hp6ZrKy8QwE5!3%M";
  int ansiCodePage = 936;
  // The 45 offsets with which handhelds scramble the sign-in line. They differ
  // per installation; the default is the first 45 decimal digits of pi.
  std::vector<int> signInScrambleOffsets = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9,
                                            3, 2, 3, 8, 4, 6, 2, 6, 4, 3, 3, 8, 3, 2, 7,
                                            9, 5, 0, 2, 8, 8, 4, 1, 9, 7, 1, 6, 9, 3, 9};
};

inline constexpr const char* kSettingsKey = "Software\\WOW6432Node\\orvek\\tymo\\tolvane";

// Reads every setting afresh from the registry.
ProxySettings readProxySettings();

}  // namespace platform

#endif  // TOLVANE_PLATFORM_SETTINGS_H_
