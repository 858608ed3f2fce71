/*
 * Cuts a byte-positioned field from a request line, then optionally trims spaces, converts ANSI to
 * UTF-8 and zero-pads.
 */
#include "common/field.h"

#include "common/text.h"

std::string extractField(std::string_view line, std::size_t start, std::size_t length,
                         unsigned flags) {
  if (start >= line.size()) return {};
  std::string_view field = line.substr(start, length == 0 ? std::string_view::npos : length);
  if (flags & FieldTrim) {
    std::size_t first = field.find_first_not_of(' ');
    field = first == std::string_view::npos
                ? std::string_view()
                : field.substr(first, field.find_last_not_of(' ') - first + 1);
  }
  std::string result = (flags & FieldToUtf8) ? ansiToUtf8(field) : std::string(field);
  // Compares UTF-8 bytes after conversion, not characters; with a length of 0 the test is always
  // false, so nothing is padded.
  if ((flags & FieldZeroPad) && result.size() < length)
    result.insert(0, length - result.size(), '0');
  return result;
}
