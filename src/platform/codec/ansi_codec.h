#ifndef TOLVANE_PLATFORM_CODEC_ANSI_CODEC_H_
#define TOLVANE_PLATFORM_CODEC_ANSI_CODEC_H_

#include <string>
#include <string_view>

namespace platform {

// Conversions between a Windows code page (936, 1252, 65001, ...) and wide
// text, with the system's default handling of bad input: a byte sequence that
// is not valid in the code page decodes to U+FFFD, and a character that the
// code page cannot hold encodes to '?'. An unknown code page yields empty text.
// Thread-safe.
std::wstring decodeCodePage(int code_page, std::string_view bytes);
std::string encodeCodePage(int code_page, std::wstring_view text);

// Whether the system's own texts (exception and error messages) are in the
// ANSI code page (Windows) rather than UTF-8 (everywhere else).
bool systemTextIsAnsi();

}  // namespace platform

#endif  // TOLVANE_PLATFORM_CODEC_ANSI_CODEC_H_
