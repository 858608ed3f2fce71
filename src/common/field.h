#ifndef TOLVANE_COMMON_FIELD_H_
#define TOLVANE_COMMON_FIELD_H_

#include <cstddef>
#include <string>
#include <string_view>

// Flags of extractField; they combine.
enum FieldFlags : unsigned {
  FieldTrim = 1,     // drop leading and trailing spaces (tabs stay)
  FieldToUtf8 = 2,   // convert the bytes from the ANSI code page to UTF-8
  FieldZeroPad = 4,  // left-pad with '0' to `length` bytes
};

// Takes `length` bytes from `start` of a request line (fewer where the line
// ends first; 0 means to the end of the line), then applies the flags in the
// order trim, convert, pad. A start at or past the end gives the empty
// string, unpadded.
std::string extractField(std::string_view line, std::size_t start, std::size_t length,
                         unsigned flags = 0);

#endif  // TOLVANE_COMMON_FIELD_H_
