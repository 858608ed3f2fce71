#include "operations/error_lines.h"

namespace {

constexpr std::size_t kCharactersPerLine = 10;

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The bytes a character beginning with `lead` announces; 0 when no character
// begins with it.
std::size_t announcedLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

std::vector<std::string> errorLinesOf(std::string_view message) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t characters = 0;
  std::size_t i = 0;
  while (i < message.size()) {
    const std::size_t length = announcedLength(static_cast<unsigned char>(message[i]));
    if (length == 0) {
      ++i;
      continue;
    }
    // A character ends early where its continuation bytes do: what follows
    // is the next character, not part of this one.
    std::size_t end = i + 1;
    while (end < message.size() && end - i < length &&
           isContinuation(static_cast<unsigned char>(message[end]))) {
      ++end;
    }
    line.append(message.substr(i, end - i));
    i = end;
    if (++characters == kCharactersPerLine) {
      lines.push_back(std::move(line));
      line.clear();
      characters = 0;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

void writeErrorLines(TxtResponse& response, std::string_view message) {
  for (const std::string& line : errorLinesOf(message)) response.addLine(line);
}

void writeFailure(TxtResponse& response, const std::string& line, std::string_view message) {
  response.addLine(line);
  writeErrorLines(response, message);
}
