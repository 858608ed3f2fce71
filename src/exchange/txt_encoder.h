#ifndef TOLVANE_EXCHANGE_TXT_ENCODER_H_
#define TOLVANE_EXCHANGE_TXT_ENCODER_H_

#include <cstddef>
#include <string>
#include <string_view>

// Flags of the encoder; they combine.
enum TxtEncodeFlags : unsigned {
  PadZeroLeft = 1,    // shorter than the width: '0' in front
  PadSpaceLeft = 2,   // shorter than the width: blanks in front
  PadSpaceRight = 4,  // shorter than the width: blanks after
  UpperCase = 8,      // a-z become A-Z
  ToAnsi = 16,        // UTF-8 to the ANSI code page
  CarryWidth = 32,    // multi-line pieces only: the unused width goes to the next piece
};

// Fits texts to the fixed byte widths of the TXT files.
class ITxtEncoder {
 public:
  virtual ~ITxtEncoder() = default;
  virtual std::string encode(std::string_view text, int width, unsigned flags) const = 0;
  virtual std::string encodeAmount(double amount) const = 0;
  virtual std::string encodeFlag(bool flag) const = 0;
};

class TxtEncoder final : public ITxtEncoder {
 public:
  // In this order: upper case, conversion to ANSI, a cut to `width` bytes
  // that never splits a double-byte character of the ANSI code page, then the
  // pads (zeros left, blanks left, blanks right) while still short.
  std::string encode(std::string_view text, int width, unsigned flags) const override;
  // Two decimals, right-aligned in 9 bytes (cut when longer).
  std::string encodeAmount(double amount) const override;
  std::string encodeFlag(bool flag) const override;
};

// The length of the longest prefix of `bytes` (in `code_page`) of at most
// `width` bytes that ends on a character boundary.
std::size_t ansiCutLength(std::string_view bytes, std::size_t width, int code_page);

#endif  // TOLVANE_EXCHANGE_TXT_ENCODER_H_
