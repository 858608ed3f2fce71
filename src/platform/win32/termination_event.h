#ifndef TOLVANE_PLATFORM_WIN32_TERMINATION_EVENT_H_
#define TOLVANE_PLATFORM_WIN32_TERMINATION_EVENT_H_

#include <windows.h>

#include <string>

namespace platform {

// The named event through which another process asks a process to end, as
// SIGTERM does elsewhere: console control events reach only the processes of
// one console, and a program started without one has none to receive them.
// Auto-reset; whichever side comes first creates it.
inline HANDLE openTerminationEvent(DWORD process_id) {
  const std::wstring name = L"Local\\tolvane-end-request-" + std::to_wstring(process_id);
  return ::CreateEventW(nullptr, FALSE, FALSE, name.c_str());
}

}  // namespace platform

#endif  // TOLVANE_PLATFORM_WIN32_TERMINATION_EVENT_H_
