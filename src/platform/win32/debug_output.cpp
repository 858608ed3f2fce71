/*
 * Passes wide text to the debugger, at once or from a prepared copy.
 */
#include "platform/debug_output.h"

#include <windows.h>

#include <string>

namespace platform {

// The copy supplies the terminating zero that a string_view may lack.
void debugOutput(std::wstring_view text) {
  ::OutputDebugStringW(std::wstring(text).c_str());
}

DebugOutputText prepareDebugOutput(std::wstring_view text) {
  return DebugOutputText{{}, std::wstring(text)};
}

void writeDebugOutput(const DebugOutputText& text) {
  ::OutputDebugStringW(text.wide.c_str());
}

}  // namespace platform
