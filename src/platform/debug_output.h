#ifndef TOLVANE_PLATFORM_DEBUG_OUTPUT_H_
#define TOLVANE_PLATFORM_DEBUG_OUTPUT_H_

#include <string_view>

namespace platform {

// The system's debugger output (standard error here, as UTF-8).
void debugOutput(std::wstring_view text);

}  // namespace platform

#endif  // TOLVANE_PLATFORM_DEBUG_OUTPUT_H_
