#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/codec/ansi_codec.h"

// The system's tables do the mapping. What they do with bad input differs
// between code pages and system versions (a private-use character, the code
// page's default character, a look-alike), so bad input is found with the
// strict flags and replaced here, one U+FFFD per bad sequence and one '?' per
// character that does not fit, as on every other platform.

namespace platform {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Strict decoding of a whole run; false when any byte of it is bad.
bool decodeStrictly(UINT page, std::string_view bytes, std::wstring& out) {
  if (bytes.empty()) return true;
  if (bytes.size() > INT_MAX) return false;
  int size = static_cast<int>(bytes.size());
  int length = ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0) return false;
  std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(length));
  ::MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, bytes.data(), size, out.data() + at, length);
  return true;
}

// One character at a time, for a run that holds bad bytes. A lead byte whose
// pair is bad stands alone as U+FFFD, and its second byte is read afresh.
void decodeByCharacter(UINT page, std::string_view bytes, std::wstring& out) {
  for (std::size_t i = 0; i < bytes.size();) {
    auto lead = static_cast<BYTE>(bytes[i]);
    if (::IsDBCSLeadByteEx(page, lead) && i + 1 < bytes.size() &&
        decodeStrictly(page, bytes.substr(i, 2), out)) {
      i += 2;
    } else if (!::IsDBCSLeadByteEx(page, lead) && decodeStrictly(page, bytes.substr(i, 1), out)) {
      i += 1;
    } else {
      out.push_back(kReplacement);
      i += 1;
    }
  }
}

int maxCharSize(UINT page) {
  CPINFO info{};
  return ::GetCPInfo(page, &info) ? static_cast<int>(info.MaxCharSize) : 0;
}

bool isSurrogate(wchar_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

}  // namespace

std::wstring decodeCodePage(int code_page, std::string_view bytes) {
  UINT page = static_cast<UINT>(code_page);
  int max_size = maxCharSize(page);
  if (bytes.empty() || max_size == 0) return {};
  std::wstring wide;
  if (decodeStrictly(page, bytes, wide)) return wide;
  if (max_size > 2) {
    // UTF-8 and the like: the system already replaces each bad sequence.
    int size = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    int length = ::MultiByteToWideChar(page, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0) return {};
    wide.assign(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(page, 0, bytes.data(), size, wide.data(), length);
    return wide;
  }
  decodeByCharacter(page, bytes, wide);
  return wide;
}

std::string encodeCodePage(int code_page, std::wstring_view text) {
  UINT page = static_cast<UINT>(code_page);
  int max_size = maxCharSize(page);
  if (text.empty() || text.size() > INT_MAX || max_size == 0) return {};
  std::wstring input(text);
  DWORD flags = 0;
  if (max_size <= 2) {
    // No such code page holds a character beyond U+FFFF: a surrogate pair is
    // one character that does not fit, a lone surrogate is one too.
    std::wstring narrowed;
    for (std::size_t i = 0; i < input.size(); ++i) {
      if (isSurrogate(input[i])) {
        bool pair = input[i] <= 0xDBFF && i + 1 < input.size() && input[i + 1] >= 0xDC00 &&
                    input[i + 1] <= 0xDFFF;
        narrowed.push_back(L'?');
        if (pair) ++i;
      } else {
        narrowed.push_back(input[i]);
      }
    }
    input.swap(narrowed);
    // Without it a character would turn into a look-alike ("Ā" into "A").
    flags = WC_NO_BEST_FIT_CHARS;
  }
  int size = static_cast<int>(input.size());
  int length = ::WideCharToMultiByte(page, flags, input.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(page, flags, input.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

bool systemTextIsAnsi() {
  return true;
}

}  // namespace platform
