// Installs the crash handler and dies of SIGSEGV, so that a test can look at
// the dump it leaves in Dump/ beside this program.
#include <csignal>

#include "host/crash_dump.h"

int main() {
  installCrashHandler();
  std::raise(SIGSEGV);
  return 0;
}
