#ifndef TOLVANE_PLATFORM_DEBUG_OUTPUT_H_
#define TOLVANE_PLATFORM_DEBUG_OUTPUT_H_

#include <string>
#include <string_view>

namespace platform {

// The system's debugger output (standard error here, as UTF-8).
void debugOutput(std::wstring_view text);

// A text converted for the debugger output ahead of its write, so that a
// caller that serialises its output holds its lock only for the write. Each
// platform fills the one form its output takes.
struct DebugOutputText {
  std::string bytes;
  std::wstring wide;
};
DebugOutputText prepareDebugOutput(std::wstring_view text);
void writeDebugOutput(const DebugOutputText& text);

}  // namespace platform

#endif  // TOLVANE_PLATFORM_DEBUG_OUTPUT_H_
