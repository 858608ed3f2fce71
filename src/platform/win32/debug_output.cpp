#include "platform/debug_output.h"

#include <windows.h>

#include <string>

namespace platform {

void debugOutput(std::wstring_view text) {
  ::OutputDebugStringW(std::wstring(text).c_str());
}

}  // namespace platform
