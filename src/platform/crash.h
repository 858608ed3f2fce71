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

// A thread whose stack has overflowed has no room left to report its crash
// in. Each thread the program starts holds one of these for its whole life,
// so that the callback has room of its own on that thread too (the thread
// that installs the callback has it already). Here an alternate signal stack,
// left alone when the thread has one (the sanitizers bring their own); on
// Windows the stack space kept back for the exception filter.
class CrashStack {
 public:
  CrashStack();
  ~CrashStack();
  CrashStack(const CrashStack&) = delete;
  CrashStack& operator=(const CrashStack&) = delete;

 private:
  void* memory_ = nullptr;
};

// Writes the dump of a crash to `file`: here the signal, the faulting address,
// the thread and a backtrace as text. False when the file cannot be created.
bool writeDump(const std::filesystem::path& file, const CrashInfo& crash);

}  // namespace platform

#endif  // TOLVANE_PLATFORM_CRASH_H_
