#include <cstddef>

#include "exchange/request_records.h"
#include "platform/settings.h"

namespace {

constexpr ProtocolLog kLoginLog{L"登录协议解析，data=%s", L"登录协议解析异常, e=%s"};

// A scrambled line: "!", the digit that picks where in the offsets to start,
// 20 scrambled bytes and 2 filler bytes.
constexpr std::size_t kScrambledSize = 24;
constexpr std::size_t kScrambledBytes = 20;

bool isScrambled(std::string_view line) {
  return line.size() == kScrambledSize && line[0] == '!' && line[1] >= '0' && line[1] <= '9';
}

// Where the password lies in the line as it arrived: after the 2-byte prefix
// of a scrambled line, the 6 bytes that become the password; else the
// password's own columns.
constexpr std::size_t kPasswordStart = 16;
std::size_t passwordLengthIn(std::string_view line) {
  return isScrambled(line) ? 6 : 8;
}

// The data line as the log shows it: the password's columns, when they hold
// a password, replaced by "***".
std::string shownLine(std::string_view line, const std::string& password) {
  if (password.empty() || line.size() <= kPasswordStart) return std::string(line);
  const std::size_t end = kPasswordStart + passwordLengthIn(line);
  std::string shown(line.substr(0, kPasswordStart));
  shown += "***";
  if (end < line.size()) shown += line.substr(end);
  return shown;
}

}  // namespace

const RecordLayout<LoginRequest>& LoginRequest::layout() {
  using R = LoginRequest;
  static const RecordLayout<R> layout{
      &kLoginLog,
      {
          {"deviceId", &R::deviceId, 0, 10, FieldTrim},
          {"employeeId", &R::employeeId, 11, 4, FieldTrim},
          {"password", &R::password, 16, 8, FieldTrim, ColumnUse::kSecret},
      }};
  return layout;
}

void LoginRequest::parse(const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  const std::string& line = lines.front();
  const std::string plain = descrambleLoginLine(line);
  // The password is looked at before the announcement only to know whether
  // there is one to hide.
  const std::string password = extractField(plain, kPasswordStart, 8, FieldTrim);
  readAnnounced(layout().log, shownLine(line, password),
                [&] { readColumns(*this, plain, layout()); });
}

std::vector<int> signInScrambleOffsets() {
  return platform::readProxySettings().signInScrambleOffsets;
}

std::string descrambleLoginLine(std::string_view line, std::span<const int> offsets) {
  if (!isScrambled(line)) return std::string(line);
  const std::size_t first = static_cast<std::size_t>(line[1] - '0');
  std::string plain;
  plain.reserve(kScrambledBytes + 2);
  for (std::size_t i = 0; i < kScrambledBytes; ++i) {
    const std::size_t entry = i + first;
    // The setting may hold any int: the subtraction is done modulo 256 in
    // unsigned arithmetic, where no offset can overflow.
    const unsigned offset = entry < offsets.size() ? static_cast<unsigned>(offsets[entry]) : 0;
    plain.push_back(static_cast<char>(static_cast<unsigned char>(line[i + 2]) - offset));
    if (i == 9 || i == 13) plain.push_back(' ');
  }
  return plain;
}

std::string descrambleLoginLine(std::string_view line) {
  if (!isScrambled(line)) return std::string(line);
  return descrambleLoginLine(line, signInScrambleOffsets());
}
