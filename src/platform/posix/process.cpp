#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/program.h"

extern char** environ;

namespace platform {
namespace {

// The processes this proxy started and has not reaped yet: the only ones it
// may ever end.
std::mutex g_mutex;
std::vector<pid_t> g_started;

void reapFinishedLocked() {
  std::erase_if(g_started, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == pid; });
}

std::vector<std::string> splitBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// Spawns argv[0] (the program folder first, then PATH) in its own process
// group, so that a Ctrl-C meant for the proxy does not reach it.
pid_t spawn(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);

  pid_t pid = -1;
  std::filesystem::path local = programFolder() / words.front();
  int rc;
  if (words.front().find('/') == std::string::npos && ::access(local.c_str(), X_OK) == 0) {
    rc = posix_spawn(&pid, local.c_str(), nullptr, &attributes, argv.data(), environ);
  } else {
    rc = posix_spawnp(&pid, words.front().c_str(), nullptr, &attributes, argv.data(), environ);
  }
  posix_spawnattr_destroy(&attributes);
  return rc == 0 ? pid : -1;
}

}  // namespace

bool startProcess(const std::string& command_line) {
  std::vector<std::string> words = splitBlanks(command_line);
  if (words.empty()) return false;
  std::lock_guard lock(g_mutex);
  reapFinishedLocked();
  pid_t pid = spawn(words);
  if (pid < 0) return false;
  // posix_spawnp reports a program it cannot exec only through the child's
  // exit status 127, straight away.
  int status = 0;
  for (int i = 0; i < 20; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    ::usleep(1000);
  }
  g_started.push_back(pid);
  return true;
}

void endStationSoftware() {
  std::lock_guard lock(g_mutex);
  for (pid_t pid : g_started) {
    if (::waitpid(pid, nullptr, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  g_started.clear();
}

int runHiddenCommand(const std::string& command) {
  pid_t pid = -1;
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool openFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(g_mutex);
  reapFinishedLocked();
  pid_t pid = spawn({"xdg-open", folder.string()});
  if (pid < 0) return false;
  // Not one of the station software's processes: reaped, never ended.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace platform
