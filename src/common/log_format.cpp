/*
 * Renders a log format, already checked at compile time, over type-erased arguments. render copies
 * literal runs and strips the length modifiers from each conversion. It sends text and %c to a
 * local padding routine, and numbers to snprintf with a long long or double spec.
 */
#include <cstdio>
#include <string>

#include "common/log.h"
#include "common/text.h"

namespace logfmt {
namespace {

unsigned long long asUnsigned(const Arg& arg) {
  auto value = static_cast<unsigned long long>(arg.integer);
  // An int of -1 (4 bytes) masks to 0xFFFFFFFF for %u or %x, not 64 one bits; the width test skips
  // 8-byte arguments, where a shift by 64 would be undefined.
  if (arg.width_bytes < sizeof value) value &= (1ULL << (arg.width_bytes * 8)) - 1;
  return value;
}

// printf's own rendering of a numeric conversion; the output is ASCII.
template <typename T>
void appendNumber(std::wstring& out, const std::string& spec, T value) {
  char buffer[128];
  int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
  if (n < 0) return;
  // snprintf returns the full length even when it cut the output, so the copy stops at the 127
  // bytes actually written.
  for (int k = 0; k < n && k < static_cast<int>(sizeof buffer) - 1; ++k)
    out.push_back(static_cast<wchar_t>(buffer[k]));
}

void appendText(std::wstring& out, std::wstring_view flags, std::wstring_view text) {
  bool left = flags.find(L'-') != std::wstring_view::npos;
  std::size_t width = 0;
  std::size_t k = flags.find_first_of(L"123456789");
  std::size_t dot = flags.find(L'.');
  // Width digits start at the first nonzero digit, so a '0' flag is skipped, and they stop at the
  // dot; with no such digit k is npos and the loop does not run.
  for (; k < flags.size() && k < dot && flags[k] >= L'0' && flags[k] <= L'9'; ++k)
    width = width * 10 + (flags[k] - L'0');
  if (dot != std::wstring_view::npos) {
    std::size_t precision = 0;
    for (k = dot + 1; k < flags.size() && flags[k] >= L'0' && flags[k] <= L'9'; ++k)
      precision = precision * 10 + (flags[k] - L'0');
    text = text.substr(0, precision);
  }
  std::size_t pad = width > text.size() ? width - text.size() : 0;
  if (!left) out.append(pad, L' ');
  out.append(text);
  if (left) out.append(pad, L' ');
}

}  // namespace

std::wstring widenUtf8(std::string_view utf8) {
  return utf8ToWide(utf8);
}

std::wstring render(std::wstring_view format, const std::vector<Arg>& args) {
  std::wstring out;
  out.reserve(format.size() + 16 * args.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != L'%') {
      std::size_t end = format.find(L'%', i);
      if (end == std::wstring_view::npos) end = format.size();
      out.append(format.substr(i, end - i));
      i = end;
      continue;
    }
    std::size_t start = i;
    wchar_t conversion = parseConversion(format, i);
    if (conversion == L'%') {
      out.push_back(L'%');
      continue;
    }
    // Flags, width and precision, without the length modifiers: the argument
    // already carries its real size.
    std::wstring_view spec = format.substr(start + 1, i - start - 2);
    // For "%-5lld", start is 0 and i is 6, so spec is "-5ll" and cutting at the modifier leaves
    // "-5".
    std::size_t modifiers = spec.find_first_of(L"hlLqjztI");
    if (modifiers != std::wstring_view::npos) spec = spec.substr(0, modifiers);
    std::string narrow_spec = "%";
    for (wchar_t c : spec) narrow_spec.push_back(static_cast<char>(c));

    // No bound check: the Format constructor has already matched the number of conversions to the
    // number of arguments.
    const Arg& arg = args[next++];
    switch (conversion) {
      case L's':
      case L'S':
        appendText(out, spec, arg.text());
        break;
      case L'c':
        appendText(out, spec, std::wstring(1, static_cast<wchar_t>(arg.integer)));
        break;
      case L'd':
      case L'i':
        appendNumber(out, narrow_spec + "lld", arg.integer);
        break;
      case L'u':
      case L'x':
      case L'X':
      case L'o':
        appendNumber(out, narrow_spec + "ll" + static_cast<char>(conversion), asUnsigned(arg));
        break;
      default:
        appendNumber(out, narrow_spec + static_cast<char>(conversion), arg.floating);
        break;
    }
  }
  return out;
}

}  // namespace logfmt
