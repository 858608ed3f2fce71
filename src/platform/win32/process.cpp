#include "platform/process.h"

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <vector>

#include "common/text.h"

namespace platform {
namespace {

// CreateProcessW may write into the command line, so it gets a copy of its own.
std::vector<wchar_t> mutableCommandLine(const std::wstring& text) {
  std::vector<wchar_t> buffer(text.begin(), text.end());
  buffer.push_back(L'\0');
  return buffer;
}

}  // namespace

bool startProcess(const std::string& command_line) {
  if (command_line.find_first_not_of(' ') == std::string::npos) return false;
  // No program path: the system's search looks in this program's folder
  // first, then in the usual places and on PATH. No handle is inherited, yet
  // a console program still gets this one's standard streams, which the
  // system duplicates into it: the station stand-in reads the commands typed
  // to the proxy's input that way.
  std::vector<wchar_t> line = mutableCommandLine(utf8ToWide(command_line));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return true;
}

// The station software is ended by name, whoever started it, as the
// installation's own tools do.
void endStationSoftware() {
  for (const char* command :
       {"TASKKILL /F /IM WX.exe", "TASKKILL /F /IM WX6.exe", "TASKKILL /F /IM wxsyx.exe"}) {
    runHiddenCommand(command);
  }
}

int runHiddenCommand(const std::string& command) {
  std::vector<wchar_t> line = mutableCommandLine(L"cmd.exe /c " + utf8ToWide(command));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    return -1;
  }
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  bool known = ::GetExitCodeProcess(process.hProcess, &exit_code);
  ::CloseHandle(process.hProcess);
  return known ? static_cast<int>(exit_code) : -1;
}

bool openFolder(const std::filesystem::path& folder) {
  auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace platform
