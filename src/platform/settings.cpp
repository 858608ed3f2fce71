/*
 * Builds ProxySettings from the registry values under kSettingsKey, starting from the struct's
 * defaults and replacing a field only when its value is present, parses and lies in range. Every
 * call reads the registry afresh, value by value.
 */
#include "platform/settings.h"

#include <charconv>
#include <sstream>

#include "platform/codec/ansi_codec.h"
#include "platform/registry.h"

namespace platform {
namespace {

std::string setting(const char* name) {
  return readRegistryValue(kSettingsKey, name);
}

void readText(const char* name, std::string& target) {
  std::string value = setting(name);
  if (!value.empty()) target = value;
}

// Trims spaces, then the whole rest must be a decimal int: " 8080 " gives 8080, while "80x", "+80"
// and "" fail.
bool parseInt(std::string_view text, int& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

void readInt(const char* name, int& target, int min, int max) {
  int value = 0;
  // An out-of-range value keeps the default: httpPort "70000" leaves it unchanged.
  if (parseInt(setting(name), value) && value >= min && value <= max) target = value;
}

std::vector<std::string> splitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  // Each part is trimmed and blank-only parts are dropped: " a, ,b " gives {"a", "b"}.
  while (std::getline(stream, part, ',')) {
    std::size_t first = part.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    parts.push_back(part.substr(first, part.find_last_not_of(' ') - first + 1));
  }
  return parts;
}

}  // namespace

ProxySettings readProxySettings() {
  ProxySettings s;
  readText("httpAddress", s.httpAddress);
  readInt("httpPort", s.httpPort, 1, 65535);
  readInt("localServerPort", s.localServerPort, 1, 65535);
  s.corsOrigins = splitCommas(setting("corsOrigins"));
  // Only the exact text "false" turns these off; unset, empty or "False" keep them on.
  s.mockEnabled = setting("mockEnabled") != "false";
  s.consoleEnabled = setting("consoleEnabled") != "false";
  readText("builtInAccount", s.builtInAccount);
  readText("builtInPassword", s.builtInPassword);
  readText("builtInTokenAlias", s.builtInTokenAlias);
  readText("sealSalt", s.sealSalt);
  readText("sealSecret", s.sealSecret);
  readText("sealIv", s.sealIv);
  readInt("ansiCodePage", s.ansiCodePage, 1, 65535);
  // A code page the system cannot convert would turn every log line and every
  // answer into nothing.
  if (encodeCodePage(s.ansiCodePage, L"0").empty()) s.ansiCodePage = ProxySettings().ansiCodePage;

  // A table of the wrong length would scramble every sign-in wrongly, so only
  // a complete one replaces the default.
  std::vector<int> offsets;
  for (const std::string& part : splitCommas(setting("signInScrambleOffsets"))) {
    int value = 0;
    // One unparsable entry discards the whole list, which then fails the size check below.
    if (!parseInt(part, value)) {
      offsets.clear();
      break;
    }
    offsets.push_back(value);
  }
  if (offsets.size() == s.signInScrambleOffsets.size()) s.signInScrambleOffsets = offsets;
  return s;
}

}  // namespace platform
