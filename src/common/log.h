#ifndef TOLVANE_COMMON_LOG_H_
#define TOLVANE_COMMON_LOG_H_

#include <array>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The log call every part of the program reports through:
//
//   writeLog(kLogSuccess, L"打开基站[%d]请求文件成功，路径[%s]", station, path);
//
// Formats are the printf-style wide texts of the log as they stand. "%s"
// takes text: wide text as it is, narrow text (std::string, const char*) read
// as UTF-8. "%d", "%u", "%x", "%c" take integers, "%f"/"%g" floating point.
// The format is checked against the argument types at compile time, so a
// wrong count or kind of argument does not build.
//
// The formatted message goes to the installed LogSink (the process-wide log
// installs itself at start); with none installed it is dropped.

inline constexpr int kLogError = 0;
inline constexpr int kLogSession = 10;
inline constexpr int kLogSuccess = 30;

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(int level, std::wstring_view message) = 0;
};

// Installs the sink that receives every message (nullptr: none). The sink must
// outlive its installation; installing is thread-safe.
void setLogSink(LogSink* sink);
LogSink* logSink();

namespace logfmt {

enum class Kind { Integer, Floating, Text, Unsupported };

template <typename T>
consteval Kind kindOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    return Kind::Unsupported;
  } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
    return Kind::Integer;
  } else if constexpr (std::is_floating_point_v<U>) {
    return Kind::Floating;
  } else if constexpr (std::is_convertible_v<const U&, std::wstring_view> ||
                       std::is_convertible_v<const U&, std::string_view>) {
    return Kind::Text;
  } else {
    return Kind::Unsupported;
  }
}

// Not constexpr on purpose: reaching one of these while checking a format at
// compile time stops the build with its name in the message.
void format_names_an_unknown_conversion();
void format_argument_does_not_match_its_conversion();
void format_has_more_conversions_than_arguments();
void format_has_fewer_conversions_than_arguments();
void format_argument_type_cannot_be_logged();

// Parses one conversion at format[i] == '%'; returns the conversion letter
// ('%' for a literal percent sign) and leaves i after it.
constexpr wchar_t parseConversion(std::wstring_view format, std::size_t& i) {
  ++i;
  while (i < format.size() &&
         std::wstring_view(L"-+ #0").find(format[i]) != std::wstring_view::npos)
    ++i;
  while (i < format.size() && format[i] >= L'0' && format[i] <= L'9') ++i;
  if (i < format.size() && format[i] == L'.') {
    ++i;
    while (i < format.size() && format[i] >= L'0' && format[i] <= L'9') ++i;
  }
  while (i < format.size() &&
         std::wstring_view(L"hlLqjzt").find(format[i]) != std::wstring_view::npos)
    ++i;
  if (i + 3 <= format.size() && format.substr(i, 3) == L"I64") i += 3;
  return i < format.size() ? format[i++] : L'\0';
}

constexpr Kind kindOfConversion(wchar_t c) {
  switch (c) {
    case L'd':
    case L'i':
    case L'u':
    case L'x':
    case L'X':
    case L'o':
    case L'c':
      return Kind::Integer;
    case L'f':
    case L'F':
    case L'e':
    case L'E':
    case L'g':
    case L'G':
      return Kind::Floating;
    case L's':
    case L'S':
      return Kind::Text;
    default:
      return Kind::Unsupported;
  }
}

template <std::size_t N>
consteval void check(std::wstring_view format, const std::array<Kind, N>& args) {
  for (Kind k : args) {
    if (k == Kind::Unsupported) format_argument_type_cannot_be_logged();
  }
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size();) {
    if (format[i] != L'%') {
      ++i;
      continue;
    }
    wchar_t conversion = parseConversion(format, i);
    if (conversion == L'%') continue;
    Kind wanted = kindOfConversion(conversion);
    if (wanted == Kind::Unsupported) format_names_an_unknown_conversion();
    if (next >= N) format_has_more_conversions_than_arguments();
    if (args[next++] != wanted) format_argument_does_not_match_its_conversion();
  }
  if (next != N) format_has_fewer_conversions_than_arguments();
}

// A format checked against the argument types Args at compile time.
template <typename... Args>
class Format {
 public:
  template <typename S>
  requires std::convertible_to<const S&, std::wstring_view>
  consteval Format(const S& text) : text_(text) {  // NOLINT: implicit by design
    check(text_, std::array<Kind, sizeof...(Args)>{kindOf<Args>()...});
  }
  constexpr std::wstring_view text() const { return text_; }

 private:
  std::wstring_view text_;
};

// One formatted argument, erased to what the formatter needs.
struct Arg {
  Kind kind = Kind::Integer;
  long long integer = 0;
  unsigned width_bytes = 0;  // of the original integer, for %u/%x of negatives
  double floating = 0;
  std::wstring_view borrowed;  // wide text of the caller, alive for the call
  std::wstring owned;          // narrow text widened from UTF-8
  bool is_owned = false;

  std::wstring_view text() const { return is_owned ? std::wstring_view(owned) : borrowed; }

  template <typename T>
  static Arg of(const T& value);
};

std::wstring widenUtf8(std::string_view utf8);

template <typename T>
Arg Arg::of(const T& value) {
  Arg arg;
  constexpr Kind kind = kindOf<T>();
  arg.kind = kind;
  if constexpr (kind == Kind::Integer) {
    arg.integer = static_cast<long long>(value);
    arg.width_bytes = sizeof(T);
  } else if constexpr (kind == Kind::Floating) {
    arg.floating = static_cast<double>(value);
  } else if constexpr (std::is_convertible_v<const T&, std::wstring_view>) {
    arg.borrowed = std::wstring_view(value);
  } else {
    arg.owned = widenUtf8(std::string_view(value));
    arg.is_owned = true;
  }
  return arg;
}

// Formats with printf semantics over already-checked arguments.
std::wstring render(std::wstring_view format, const std::vector<Arg>& args);

template <typename... Args>
std::wstring format(Format<std::type_identity_t<Args>...> fmt, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return render(fmt.text(), {});
  } else {
    std::vector<Arg> erased;
    erased.reserve(sizeof...(Args));
    (erased.push_back(Arg::of(args)), ...);
    return render(fmt.text(), erased);
  }
}

}  // namespace logfmt

// Hands a finished message to the installed sink.
void emitLog(int level, std::wstring_view message);

template <typename... Args>
void writeLog(int level, logfmt::Format<std::type_identity_t<Args>...> format,
              const Args&... args) {
  if (logSink() == nullptr) return;
  emitLog(level, logfmt::format<Args...>(format, args...));
}

#endif  // TOLVANE_COMMON_LOG_H_
