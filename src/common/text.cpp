/*
 * Converts text among the ANSI code page, UTF-8, the platform's wide form and filesystem paths.
 * ANSI goes through the platform codec, with the code page read from an atomic that
 * setAnsiCodePage replaces. UTF-8 and wide text are decoded here one code point at a time and
 * re-encoded, and invalid input becomes U+FFFD. ANSI to UTF-8 and back pivot through wide text.
 */
#include "common/text.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/codec/ansi_codec.h"

namespace {

std::atomic<int> g_code_page{936};

constexpr char32_t kReplacement = 0xFFFD;

// Appends one code point in the platform's wide form (UTF-16 where wchar_t is
// 16 bits, UTF-32 otherwise).
void appendWide(std::wstring& out, char32_t cp) {
  if constexpr (sizeof(wchar_t) == 2) {
    if (cp >= 0x10000) {
      // For U+1F600, cp becomes 0xF600, giving the pair 0xD83D 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
      return;
    }
  }
  out.push_back(static_cast<wchar_t>(cp));
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // U+00E9 gives 0xC3 0xA9: the top bits go into the lead byte, the low six into the
    // continuation byte.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at `i`, advancing `i`. A byte that cannot
// continue the sequence ends it as U+FFFD without being consumed, so each
// maximal invalid part gives one replacement, as the system's decoder does.
char32_t nextUtf8(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  int extra;
  char32_t cp;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // Leads 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and up or a lone continuation
  // byte start nothing; each of these costs one byte and one U+FFFD.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    // The bad byte is left for the next call: E2 41 gives U+FFFD and then 'A', not one replacement
    // for both.
    if (i >= s.size() || byte(i) < low || byte(i) > high) return kReplacement;
    cp = (cp << 6) | (byte(i++) & 0x3F);
    // Only the second byte has the narrowed range; later bytes take any continuation byte.
    low = 0x80, high = 0xBF;
  }
  return cp;
}

char32_t nextWide(std::wstring_view s, std::size_t& i) {
  // Widened through the unsigned type so that a signed wchar_t unit does not sign-extend past
  // 0xFFFF.
  char32_t unit = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(s[i++]));
  if constexpr (sizeof(wchar_t) == 2) {
    if (unit >= 0xD800 && unit <= 0xDBFF && i < s.size()) {
      char32_t low = static_cast<char32_t>(s[i]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        ++i;
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      }
    }
  }
  // A surrogate with no partner, and with 32-bit wchar_t any unit above U+10FFFF, becomes U+FFFD.
  if ((unit >= 0xD800 && unit <= 0xDFFF) || unit > 0x10FFFF) return kReplacement;
  return unit;
}

}  // namespace

int ansiCodePage() {
  return g_code_page.load(std::memory_order_relaxed);
}

void setAnsiCodePage(int code_page) {
  g_code_page.store(code_page, std::memory_order_relaxed);
}

std::wstring ansiToWide(std::string_view ansi) {
  // Empty input returns before the codec is called.
  if (ansi.empty()) return {};
  return platform::decodeCodePage(ansiCodePage(), ansi);
}

std::string wideToAnsi(std::wstring_view wide) {
  if (wide.empty()) return {};
  return platform::encodeCodePage(ansiCodePage(), wide);
}

std::wstring utf8ToWide(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) appendWide(out, nextUtf8(utf8, i));
  return out;
}

std::string wideToUtf8(std::wstring_view wide) {
  std::string out;
  // Three bytes per unit covers any UTF-16 unit, since a pair takes four bytes for two units; with
  // 32-bit units this is only a hint.
  out.reserve(wide.size() * 3);
  for (std::size_t i = 0; i < wide.size();) appendUtf8(out, nextWide(wide, i));
  return out;
}

std::string ansiToUtf8(std::string_view ansi) {
  return wideToUtf8(ansiToWide(ansi));
}

std::string utf8ToAnsi(std::string_view utf8) {
  return wideToAnsi(utf8ToWide(utf8));
}

// Folds only ASCII A to Z; other bytes, multibyte UTF-8 included, must match exactly.
bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (lower(text[i]) != lower(suffix[i])) return false;
  }
  return true;
}

// A path holds UTF-16 where the library's paths are wide (Windows) and UTF-8
// bytes everywhere else.
namespace {

template <class Native>
std::wstring nativePathToWide(const Native& native) {
  // The branch is chosen at compile time by the path's native string type, so each platform copies
  // where the forms match and converts otherwise.
  if constexpr (std::is_same_v<Native, std::wstring>) {
    return native;
  } else {
    return utf8ToWide(native);
  }
}

template <class Native>
std::string nativePathToUtf8(const Native& native) {
  if constexpr (std::is_same_v<Native, std::wstring>) {
    return wideToUtf8(native);
  } else {
    return native;
  }
}

}  // namespace

std::wstring pathToWide(const std::filesystem::path& path) {
  return nativePathToWide(path.native());
}
std::string pathToUtf8(const std::filesystem::path& path) {
  return nativePathToUtf8(path.native());
}
std::filesystem::path utf8ToPath(std::string_view utf8) {
  if constexpr (std::is_same_v<std::filesystem::path::value_type, wchar_t>) {
    return std::filesystem::path(utf8ToWide(utf8));
  } else {
    return std::filesystem::path(std::string(utf8));
  }
}
// Bytes pass through unchanged unless the platform reports that system text is in the ANSI code
// page.
std::string systemTextToUtf8(std::string_view text) {
  return platform::systemTextIsAnsi() ? ansiToUtf8(text) : std::string(text);
}
