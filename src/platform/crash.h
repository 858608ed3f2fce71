#ifndef TOLVANE_PLATFORM_CRASH_H_
#define TOLVANE_PLATFORM_CRASH_H_

#include <cstdint>
#include <filesystem>

namespace platform {

// What is known of a crash when it happens. `context` is the platform's own
// record of it (the exception pointers on Windows), passed through untouched.
struct CrashInfo {
  int signal = 0;
  std::uintptr_t address = 0;
  std::uint32_t threadId = 0;
  const void* context = nullptr;
};

using CrashCallback = void (*)(const CrashInfo&);

// Routes fatal faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT here) to
// `callback`; afterwards the fault takes its default course and the process
// dies of it. The handlers that were there before are remembered once and put
// back by uninstall.
void installCrashCallback(CrashCallback callback);
void uninstallCrashCallback();

// Writes the dump of a crash to `file`: here the signal, the faulting address,
// the thread and a backtrace as text. False when the file cannot be created.
bool writeDump(const std::filesystem::path& file, const CrashInfo& crash);

}  // namespace platform

#endif  // TOLVANE_PLATFORM_CRASH_H_
