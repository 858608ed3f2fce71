#include "platform/crash.h"

// clang-format off
#include <windows.h>
#include <dbghelp.h>
// clang-format on

#include <csignal>

namespace platform {
namespace {

CrashCallback g_callback = nullptr;
bool g_remembered = false;
LPTOP_LEVEL_EXCEPTION_FILTER g_previous = nullptr;

// The signal a POSIX system would have raised for the exception, so that the
// crash reads the same on both.
int signalOf(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_GUARD_PAGE:
      return SIGSEGV;
    case EXCEPTION_DATATYPE_MISALIGNMENT:
      return 7;  // SIGBUS, which Windows does not define
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
      return SIGFPE;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
      return SIGILL;
    default:
      return SIGABRT;
  }
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* pointers) {
  if (CrashCallback callback = g_callback) {
    const EXCEPTION_RECORD* record = pointers ? pointers->ExceptionRecord : nullptr;
    CrashInfo crash{record ? signalOf(record->ExceptionCode) : SIGABRT,
                    record ? reinterpret_cast<std::uintptr_t>(record->ExceptionAddress) : 0,
                    ::GetCurrentThreadId(), pointers};
    callback(crash);
  }
  return g_previous ? g_previous(pointers) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void installCrashCallback(CrashCallback callback) {
  g_callback = callback;
  LPTOP_LEVEL_EXCEPTION_FILTER previous = ::SetUnhandledExceptionFilter(onUnhandledException);
  if (!g_remembered) {
    g_previous = previous;
    g_remembered = true;
  }
}

void uninstallCrashCallback() {
  if (!g_remembered) return;
  ::SetUnhandledExceptionFilter(g_previous);
  g_previous = nullptr;
  g_remembered = false;
  g_callback = nullptr;
}

// What the system keeps back of a thread's stack for the filter after an
// overflow is by default too little to write a dump from.
CrashStack::CrashStack() {
  ULONG kept = 64 * 1024;
  ::SetThreadStackGuarantee(&kept);
}

CrashStack::~CrashStack() = default;

bool writeDump(const std::filesystem::path& file, const CrashInfo& crash) {
  HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  MINIDUMP_EXCEPTION_INFORMATION exception{};
  exception.ThreadId = crash.threadId;
  exception.ExceptionPointers = static_cast<EXCEPTION_POINTERS*>(const_cast<void*>(crash.context));
  exception.ClientPointers = FALSE;
  BOOL written = ::MiniDumpWriteDump(::GetCurrentProcess(), ::GetCurrentProcessId(), handle,
                                     MiniDumpWithFullMemory, crash.context ? &exception : nullptr,
                                     nullptr, nullptr);
  ::CloseHandle(handle);
  return written != FALSE;
}

}  // namespace platform
