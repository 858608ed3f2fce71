// Installs the crash handler and dies of SIGSEGV, so that a test can look at
// the dump it leaves in Dump/ beside this program.
#include <csignal>
#include <cstdint>

#include "host/crash_dump.h"

int main() {
  installCrashHandler();
#ifdef _WIN32
  // raise() there ends the process without an exception: fault for real.
  volatile std::uintptr_t nowhere = 0;
  *reinterpret_cast<volatile int*>(nowhere) = 1;
#else
  std::raise(SIGSEGV);
#endif
  return 0;
}
