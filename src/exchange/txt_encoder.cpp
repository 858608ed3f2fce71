/*
 * Fits text to the fixed byte widths of TXT files: encode upper-cases, converts to ANSI, cuts on a
 * character boundary found by ansiCutLength, then pads; encodeAmount formats through encode.
 */
#include "exchange/txt_encoder.h"

#include <cstdio>

#include "common/text.h"

namespace {

// Bytes taken by the character that starts with `lead` in `code_page`.
std::size_t characterLength(unsigned char lead, int code_page) {
  // Only the lead byte decides the length.
  switch (code_page) {
    case 936:  // simplified Chinese (GBK)
    case 949:  // Korean
    case 950:  // traditional Chinese (Big5)
      return lead >= 0x81 && lead <= 0xFE ? 2 : 1;
    case 932:  // Japanese (Shift-JIS)
      return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
    case 65001:  // UTF-8
      if (lead >= 0xF0 && lead <= 0xF4) return 4;
      if (lead >= 0xE0) return 3;
      if (lead >= 0xC2) return 2;
      return 1;
    default:  // single-byte code pages
      return 1;
  }
}

}  // namespace

std::size_t ansiCutLength(std::string_view bytes, std::size_t width, int code_page) {
  if (bytes.size() <= width) return bytes.size();
  std::size_t end = 0;
  // Walks whole characters from the start: with GBK bytes "A" then two double-byte characters and
  // width 4, end goes 0, 1, 3, and the next would reach 5, so 3 is returned.
  while (end < width) {
    std::size_t next = end + characterLength(static_cast<unsigned char>(bytes[end]), code_page);
    if (next > width) break;
    end = next;
  }
  return end;
}

std::string TxtEncoder::encode(std::string_view text, int width, unsigned flags) const {
  std::string out(text);
  // A zero or negative width cuts any text to empty.
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  if (flags & UpperCase) {
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  if (flags & ToAnsi) out = utf8ToAnsi(out);
  if (out.size() > w) out.resize(ansiCutLength(out, w, ansiCodePage()));
  // Each pad applies only while still short, so of several pad flags the first applied wins.
  if ((flags & PadZeroLeft) && out.size() < w) out.insert(0, w - out.size(), '0');
  if ((flags & PadSpaceLeft) && out.size() < w) out.insert(0, w - out.size(), ' ');
  if ((flags & PadSpaceRight) && out.size() < w) out.append(w - out.size(), ' ');
  return out;
}

std::string TxtEncoder::encodeAmount(double amount) const {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%.2f", amount);
  if (n < 0) n = 0;
  // 12.5 gives "    12.50"; longer text keeps its first 9 bytes.
  return encode(
      std::string_view(buffer, static_cast<std::size_t>(n) < sizeof buffer ? n : sizeof buffer - 1),
      9, PadSpaceLeft);
}

std::string TxtEncoder::encodeFlag(bool flag) const {
  return flag ? "1" : "0";
}
