/*
 * Runs a child program on Windows with its standard input on an anonymous pipe, its output either
 * on a private named pipe read with time limits or in a file, and its error output in a file or
 * discarded. start builds every handle and hands the child only its own three ends. The resulting
 * ChildProcess writes to the input, reads output lines through OutputLines with Impl::fill doing
 * overlapped reads, waits for the exit, asks for an end through a termination event, or terminates
 * the child. Destroying it closes the input and terminates a child still running.
 */
#include "platform/child_process.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "common/text.h"
#include "platform/output_lines.h"
#include "platform/win32/termination_event.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A handle closed with its owner.
class Handle {
 public:
  Handle() = default;
  // CreateFileW and CreateNamedPipeW report failure as INVALID_HANDLE_VALUE, CreateEventW as null;
  // both become null so operator bool tests either.
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  // Closes the handle already owned before taking the other's; the self check keeps a self-move
  // from closing the handle it keeps.
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void reset() {
    if (h_) ::CloseHandle(h_);
    h_ = nullptr;
  }

 private:
  HANDLE h_ = nullptr;
};

// The ends handed to the child are inheritable; the list of handles given to
// CreateProcessW keeps every other inheritable handle of this process out.
SECURITY_ATTRIBUTES inheritable() {
  SECURITY_ATTRIBUTES attributes{};
  attributes.nLength = sizeof attributes;
  attributes.bInheritHandle = TRUE;
  return attributes;
}

Handle openForChild(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES attributes = inheritable();
  // Read and write sharing lets other programs open the file while the child writes it.
  return Handle(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Anonymous pipes cannot be read with a time limit, so the output comes
// through a named pipe of this object's own: overlapped on this side, plain
// on the child's.
bool makeOutputPipe(Handle& read_end, Handle& write_end) {
  static std::atomic<unsigned> counter{0};
  // Process id, a per-process counter and the tick count keep names of concurrent and successive
  // pipes apart; FILE_FLAG_FIRST_PIPE_INSTANCE makes creation fail instead of joining a pipe that
  // already has this name.
  const std::wstring name = L"\\\\.\\pipe\\tolvane-child-" +
                            std::to_wstring(::GetCurrentProcessId()) + L"-" +
                            std::to_wstring(counter++) + L"-" + std::to_wstring(::GetTickCount64());
  // One instance, inbound only, with a 64 KiB input buffer; remote clients are refused.
  read_end = Handle(::CreateNamedPipeW(
      name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 65536, 0,
      nullptr));
  if (!read_end) return false;
  SECURITY_ATTRIBUTES attributes = inheritable();
  // The child's end is opened without FILE_FLAG_OVERLAPPED and without sharing, so the child
  // writes to it synchronously as to any file.
  write_end = Handle(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, &attributes, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(write_end);
}

// The rules by which the C runtime splits a command line back into arguments.
std::wstring quoted(const std::wstring& argument) {
  // An argument with no blank or quote passes as it is; an empty one must become a pair of quotes
  // to survive the split.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring out = L"\"";
  for (auto it = argument.begin();; ++it) {
    std::size_t backslashes = 0;
    while (it != argument.end() && *it == L'\\') ++it, ++backslashes;
    if (it == argument.end()) {
      out.append(backslashes * 2, L'\\');
      break;
    }
    if (*it == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    out.push_back(*it);
  }
  out.push_back(L'"');
  return out;
}

bool sameName(std::wstring_view a, std::wstring_view b) {
  // Ordinal comparison that ignores case, as Windows does for variable names; differing lengths
  // are ruled out before the call.
  return a.size() == b.size() &&
         ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// This process's environment with the changes: entries of zero-terminated
// UTF-16 text, ended by an empty one. Names compare without regard to case.
std::wstring environmentBlock(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::pair<std::wstring, std::wstring>> wide;
  for (const auto& [name, value] : changes) wide.emplace_back(utf8ToWide(name), utf8ToWide(value));
  std::wstring block;
  wchar_t* strings = ::GetEnvironmentStringsW();
  // A null result from GetEnvironmentStringsW gives a block holding only the changes.
  for (const wchar_t* entry = strings; strings && *entry; entry += wcslen(entry) + 1) {
    std::wstring_view text(entry);
    // Entries such as "=C:=C:\" keep their leading '=' out of the name.
    std::wstring_view name = text.substr(0, text.find(L'=', 1));
    bool changed = false;
    for (const auto& change : wide) changed = changed || sameName(name, change.first);
    // An inherited entry whose name is changed is dropped; its new value, if any, is appended
    // after all inherited entries.
    if (!changed) block.append(text).push_back(L'\0');
  }
  if (strings) ::FreeEnvironmentStringsW(strings);
  for (const auto& [name, value] : wide) {
    // An empty value therefore removes the variable from the child's environment.
    if (!value.empty()) block.append(name + L"=" + value).push_back(L'\0');
  }
  // Every entry already ends in a zero, so this extra one ends the block.
  block.push_back(L'\0');
  return block;
}

}  // namespace

struct ChildProcess::Impl {
  Handle process;
  DWORD pid = 0;
  Handle input;
  Handle output;
  Handle end_request;
  OutputLines lines;
  // The read in flight on `output`, kept across calls when a limit runs out
  // before it completes.
  OVERLAPPED overlapped{};
  // Manual-reset and initially unset; fill resets it before each new read.
  Handle read_done = Handle(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  bool reading = false;
  char chunk[4096];

  // A pending read still writes into chunk and overlapped, so it is cancelled and waited for
  // before these members are freed.
  ~Impl() {
    if (reading) {
      ::CancelIoEx(output.get(), &overlapped);
      DWORD ignored = 0;
      ::GetOverlappedResult(output.get(), &overlapped, &ignored, TRUE);
    }
  }

  void ended() {
    lines.end();
    reading = false;
  }

  // Reads what has arrived, waiting until `deadline` for something.
  void fill(Clock::time_point deadline) {
    if (!reading) {
      overlapped = OVERLAPPED{};
      overlapped.hEvent = read_done.get();
      ::ResetEvent(read_done.get());
      // A read that completes at once also signals the event, so the wait below returns straight
      // away; only a failure other than ERROR_IO_PENDING, such as a pipe whose writer is gone,
      // ends the output.
      if (!::ReadFile(output.get(), chunk, sizeof chunk, nullptr, &overlapped) &&
          ::GetLastError() != ERROR_IO_PENDING) {
        return ended();
      }
      reading = true;
    }
    // Rounded up so a deadline less than a millisecond away still waits, and clamped at 0 once
    // passed.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (::WaitForSingleObject(read_done.get(), static_cast<DWORD>(std::max<std::int64_t>(
                                                   0, left.count()))) != WAIT_OBJECT_0) {
      // Timed out: reading stays true and the same read is waited for on the next call.
      return;
    }
    DWORD n = 0;
    reading = false;
    // A failed read or zero bytes means the child's end was closed.
    if (!::GetOverlappedResult(output.get(), &overlapped, &n, FALSE) || n == 0) return ended();
    lines.append(std::string_view(chunk, n));
  }
};

std::unique_ptr<ChildProcess> ChildProcess::start(const Options& options, std::string* error) {
  // Records the failed step with the last error code and returns null for the caller to return.
  auto fail = [error](const char* step) {
    if (error)
      *error = std::string(step) + " failed: system error " + std::to_string(::GetLastError());
    return nullptr;
  };
  auto impl = std::make_unique<Impl>();
  if (!impl->read_done) return fail("CreateEventW");
  Handle child_in, child_out, child_err;
  SECURITY_ATTRIBUTES attributes = inheritable();
  {
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!::CreatePipe(&read_end, &write_end, &attributes, 0)) return fail("CreatePipe");
    child_in = Handle(read_end);
    impl->input = Handle(write_end);
    ::SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
  }
  if (options.outputFile.empty()) {
    if (!makeOutputPipe(impl->output, child_out)) return fail("the output pipe");
  } else {
    child_out = openForChild(options.outputFile, GENERIC_WRITE, CREATE_ALWAYS);
    // Output goes to a file, so there are no lines to read and the line reader is ended at once.
    impl->lines.end();
  }
  // Without an error file the child writes to NUL.
  child_err = options.errorFile.empty()
                  ? openForChild(L"NUL", GENERIC_WRITE, OPEN_EXISTING)
                  : openForChild(options.errorFile, GENERIC_WRITE, CREATE_ALWAYS);
  if (!child_out || !child_err) return fail("CreateFileW");

  HANDLE handed[] = {child_in.get(), child_out.get(), child_err.get()};
  SIZE_T size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<char> list_storage(size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_storage.data());
  if (!::InitializeProcThreadAttributeList(list, 1, 0, &size)) {
    return fail("InitializeProcThreadAttributeList");
  }
  const bool listed = ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                  handed, sizeof handed, nullptr, nullptr);

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = child_in.get();
  startup.StartupInfo.hStdOutput = child_out.get();
  startup.StartupInfo.hStdError = child_err.get();
  // When the handle list cannot be set, the child gets plain startup info and inherits every
  // inheritable handle.
  startup.lpAttributeList = listed ? list : nullptr;

  std::wstring line = quoted(options.program.wstring());
  for (const std::string& argument : options.arguments) line += L" " + quoted(utf8ToWide(argument));
  // CreateProcessW may write into the command line, so it gets a writable, zero-terminated copy.
  std::vector<wchar_t> mutable_line(line.begin(), line.end());
  mutable_line.push_back(L'\0');
  std::wstring environment = environmentBlock(options.environment);
  const std::wstring folder = options.folder.wstring();

  const DWORD flags = CREATE_UNICODE_ENVIRONMENT | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
  PROCESS_INFORMATION info{};
  // bInheritHandles must be TRUE for the child to receive the listed handles.
  const BOOL created = ::CreateProcessW(
      options.program.c_str(), mutable_line.data(), nullptr, nullptr, TRUE, flags,
      environment.data(), folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &info);
  if (!created) fail("CreateProcessW");  // before the list's end changes the last error
  ::DeleteProcThreadAttributeList(list);
  if (!created) return nullptr;
  ::CloseHandle(info.hThread);
  impl->process = Handle(info.hProcess);
  impl->pid = info.dwProcessId;
  // child_in, child_out and child_err close when start returns, so this process holds no child end
  // and a read on the output pipe fails once the child has exited.
  return std::unique_ptr<ChildProcess>(new ChildProcess(std::move(impl)));
}

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Closing the input first lets the child see the end of its input; a child still running is then
// terminated with exit code 1 and waited for.
ChildProcess::~ChildProcess() {
  impl_->input.reset();
  if (::WaitForSingleObject(impl_->process.get(), 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(impl_->process.get(), 1);
    ::WaitForSingleObject(impl_->process.get(), INFINITE);
  }
}

bool ChildProcess::write(std::string_view bytes) {
  if (!impl_->input) return false;
  // WriteFile may take less than asked, so the loop writes the rest; it returns false after
  // closeInput or when the write fails.
  while (!bytes.empty()) {
    DWORD n = 0;
    if (!::WriteFile(impl_->input.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &n,
                     nullptr) ||
        n == 0) {
      return false;
    }
    bytes.remove_prefix(n);
  }
  return true;
}

void ChildProcess::closeInput() {
  impl_->input.reset();
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds limit) {
  // OutputLines is given fill as the way to get more output before a deadline.
  return impl_->lines.next(limit, [this](Clock::time_point deadline) { impl_->fill(deadline); });
}

bool ChildProcess::outputEnded() const {
  return impl_->lines.exhausted();
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds limit) {
  // A negative limit becomes 0, a check without waiting; nothing is returned while the child runs
  // or when its exit code cannot be read.
  const DWORD wait = static_cast<DWORD>(std::max<std::int64_t>(0, limit.count()));
  if (::WaitForSingleObject(impl_->process.get(), wait) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  if (!::GetExitCodeProcess(impl_->process.get(), &code)) return std::nullopt;
  return static_cast<int>(code);
}

bool ChildProcess::requestEnd() {
  // False when the child has already ended or its handle cannot be waited on.
  if (::WaitForSingleObject(impl_->process.get(), 0) != WAIT_TIMEOUT) return false;
  // Kept open, so that a child yet to install its handler still finds the
  // request set.
  if (!impl_->end_request) impl_->end_request = Handle(openTerminationEvent(impl_->pid));
  // The event is opened once for this pid and reused by later calls.
  return impl_->end_request && ::SetEvent(impl_->end_request.get());
}

// Does not wait; call wait afterwards to collect the exit code 1.
void ChildProcess::kill() {
  ::TerminateProcess(impl_->process.get(), 1);
}

std::uint32_t ChildProcess::processId() const {
  return impl_->pid;
}

}  // namespace platform
