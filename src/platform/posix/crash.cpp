#include "platform/crash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/program.h"

namespace platform {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

CrashCallback g_callback = nullptr;
bool g_remembered = false;
struct sigaction g_previous[kSignalCount];

void onFatalSignal(int signal, siginfo_t* info, void* context) {
  // Back to the default first: a fault inside the callback then ends the
  // process instead of looping, and re-raising gives the signal's own death.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  if (CrashCallback callback = g_callback) {
    CrashInfo crash{signal, reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr),
                    currentThreadId(), context};
    callback(crash);
  }
  ::raise(signal);
}

// The handler runs on an alternate stack when the thread's own stack is what
// overflowed: writing the dump (file names, a backtrace) needs room of its
// own. Each thread needs one; a thread that has one already (the sanitizers
// bring their own) keeps it.
constexpr std::size_t kSignalStackBytes = 256 * 1024;
alignas(16) char g_installerSignalStack[kSignalStackBytes];

bool hasSignalStack() {
  stack_t current{};
  return ::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE);
}

bool useSignalStack(void* memory) {
  stack_t ours{};
  ours.ss_sp = memory;
  ours.ss_size = kSignalStackBytes;
  return ::sigaltstack(&ours, nullptr) == 0;
}

void appendText(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void installCrashCallback(CrashCallback callback) {
  g_callback = callback;
  if (!hasSignalStack()) useSignalStack(g_installerSignalStack);
  struct sigaction action {};
  action.sa_sigaction = onFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (int i = 0; i < kSignalCount; ++i) {
    ::sigaction(kFatalSignals[i], &action, g_remembered ? nullptr : &g_previous[i]);
  }
  g_remembered = true;
}

void uninstallCrashCallback() {
  if (!g_remembered) return;
  for (int i = 0; i < kSignalCount; ++i) ::sigaction(kFatalSignals[i], &g_previous[i], nullptr);
  g_remembered = false;
  g_callback = nullptr;
}

CrashStack::CrashStack() {
  if (hasSignalStack()) return;
  void* memory = std::malloc(kSignalStackBytes);
  if (memory != nullptr && useSignalStack(memory)) {
    memory_ = memory;
  } else {
    std::free(memory);
  }
}

CrashStack::~CrashStack() {
  if (memory_ == nullptr) return;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  ::sigaltstack(&off, nullptr);
  std::free(memory_);
}

bool writeDump(const std::filesystem::path& file, const CrashInfo& crash) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  char line[256];
  std::snprintf(line, sizeof line,
                "signal %d (%s)\naddress 0x%zx\nprocess %u\nthread %u\nbacktrace:\n", crash.signal,
                strsignal(crash.signal), static_cast<std::size_t>(crash.address), processId(),
                crash.threadId);
  appendText(fd, line);
  void* frames[128];
  int depth = ::backtrace(frames, 128);
  ::backtrace_symbols_fd(frames, depth, fd);
  ::close(fd);
  return true;
}

}  // namespace platform
