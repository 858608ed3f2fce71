/*
 * Runs a child program through posix_spawn with its standard input on a pipe, its output either on
 * a pipe read line by line or in a file, and its error stream in a file or /dev/null.
 * ChildProcess::start builds the pipes, the environment and the argument vectors, then hands the
 * parent's ends and the pid to an Impl that every other method shares. Impl::fill moves bytes that
 * have arrived on the output pipe into OutputLines, which readLine drains. Impl::reap records the
 * exit status once; after that no method signals or waits on the pid again.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>

#include "platform/output_lines.h"

// The parent's environment, which childEnvironment copies with the requested changes applied.
extern char** environ;

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A descriptor closed with its owner.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  // A moved-from Fd holds -1, so only one owner ever closes the descriptor.
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Pipes are made close-on-exec, so that only the ends handed over as the
// child's standard streams reach it, whatever other thread spawns meanwhile.
bool makePipe(Fd& read_end, Fd& write_end) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  read_end = Fd(fds[0]);
  write_end = Fd(fds[1]);
  return true;
}

Fd openForChild(const std::filesystem::path& path, int flags) {
  // O_CLOEXEC here too: the descriptor reaches the child only through the dup2 actions in start,
  // and dup2 clears the flag on the copy. Mode 0644 applies only when O_CREAT creates the file.
  return Fd(::open(path.c_str(), flags | O_CLOEXEC, 0644));
}

// Drops every entry whose name matches a change, then appends name=value for each change with a
// non-empty value, so an empty value removes the variable. With FOO=old inherited, ("FOO","1")
// leaves FOO=1 at the end, and ("FOO","") leaves no FOO at all.
std::vector<std::string> childEnvironment(
    const std::vector<std::pair<std::string, std::string>>& changes) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    bool changed = false;
    for (const auto& [name, value] : changes) {
      if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
          entry[name.size()] == '=') {
        changed = true;
      }
    }
    if (!changed) environment.emplace_back(entry);
  }
  for (const auto& [name, value] : changes) {
    if (!value.empty()) environment.push_back(name + "=" + value);
  }
  return environment;
}

// The pointers point into `words`, which must outlive them and must not grow. The final null ends
// the list as exec-style calls expect.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& w : words) pointers.push_back(w.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Exit 3 gives 3, death by signal 9 gives 137 (128 + 9), and any other status gives -1.
int statusOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

}  // namespace

struct ChildProcess::Impl {
  pid_t pid = -1;
  std::optional<int> status;  // set once reaped: the pid is no longer ours
  Fd input;
  Fd output;
  OutputLines lines;

  // Reads what has arrived, waiting until `deadline` for something.
  void fill(Clock::time_point deadline) {
    for (;;) {
      // Rounded up, so 0.4 ms left waits 1 ms instead of returning at once; a deadline already
      // past polls with 0.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      pollfd p{output.get(), POLLIN, 0};
      int ready = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
      if (ready < 0 && errno == EINTR) continue;
      // A timeout or a poll error returns to next, which checks the deadline.
      if (ready <= 0) return;
      char chunk[4096];
      ssize_t n = ::read(output.get(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      // End of file (0 bytes) or a read error ends the output and closes the descriptor.
      if (n <= 0) {
        lines.end();
        output.reset();
      } else {
        lines.append(std::string_view(chunk, static_cast<std::size_t>(n)));
      }
      return;
    }
  }

  // Passing 0 blocks and WNOHANG does not. Once a status is recorded this returns true without
  // calling waitpid again, because the pid may by then belong to another process.
  bool reap(int options) {
    if (status) return true;
    int wait_status = 0;
    pid_t r;
    do {
      r = ::waitpid(pid, &wait_status, options);
    } while (r < 0 && errno == EINTR);
    if (r != pid) return false;
    status = statusOf(wait_status);
    return true;
  }
};

std::unique_ptr<ChildProcess> ChildProcess::start(const Options& options, std::string* error) {
  auto fail = [error](const char* step, int code) {
    if (error) *error = std::string(step) + " failed: " + std::strerror(code);
    return nullptr;
  };
  auto impl = std::make_unique<Impl>();
  // These hold the child's ends and close them in the parent when start returns, so the parent's
  // reads see end of file once the child exits.
  Fd child_in, child_out, child_err;
  if (!makePipe(child_in, impl->input)) return fail("pipe2", errno);
  if (options.outputFile.empty()) {
    if (!makePipe(impl->output, child_out)) return fail("pipe2", errno);
  } else {
    child_out = openForChild(options.outputFile, O_WRONLY | O_CREAT | O_TRUNC);
    // No lines will come from a file, so readLine returns nothing at once and outputEnded is true.
    impl->lines.end();
  }
  child_err = options.errorFile.empty()
                  ? openForChild("/dev/null", O_WRONLY)
                  : openForChild(options.errorFile, O_WRONLY | O_CREAT | O_TRUNC);
  if (child_out.get() < 0 || child_err.get() < 0) return fail("open", errno);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, child_in.get(), 0);
  posix_spawn_file_actions_adddup2(&actions, child_out.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, child_err.get(), 2);
  const std::string folder = options.folder.string();
  // The child changes into the folder before the program starts; an empty folder keeps the
  // parent's.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

  // The child starts with every signal at its default and none blocked,
  // whatever the test runner did to its own.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);

  // argv[0] is also the path posix_spawn runs, so a bare name is not looked up on PATH.
  std::vector<std::string> argv_words = {options.program.string()};
  argv_words.insert(argv_words.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> env_words = childEnvironment(options.environment);
  std::vector<char*> argv = pointersTo(argv_words);
  std::vector<char*> envp = pointersTo(env_words);
  const int spawned = posix_spawn(&impl->pid, argv_words.front().c_str(), &actions, &attributes,
                                  argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // The C library reports a program it cannot run here, not through the
  // child's exit status.
  if (spawned != 0) return fail("posix_spawn", spawned);
  return std::unique_ptr<ChildProcess>(new ChildProcess(std::move(impl)));
}

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Input is closed first, so a child reading its input sees end of file. A child not yet reaped is
// then killed and waited for without a time limit.
ChildProcess::~ChildProcess() {
  impl_->input.reset();
  if (!impl_->status) {
    ::kill(impl_->pid, SIGKILL);
    impl_->reap(0);
  }
}

// Loops over partial writes. Returns false once the input is closed or a write fails, as it does
// after the child has closed its end.
bool ChildProcess::write(std::string_view bytes) {
  if (impl_->input.get() < 0) return false;
  // A child that no longer reads would raise SIGPIPE here, which ends the
  // whole test process: it is blocked for this thread, and a pending one is
  // taken back before unblocking.
  sigset_t pipe_signal, previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  bool written = true;
  while (!bytes.empty()) {
    ssize_t n = ::write(impl_->input.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (!written) {
    // With a zero timeout, sigtimedwait only takes a SIGPIPE that is already pending and never
    // blocks.
    const timespec now{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &now) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

void ChildProcess::closeInput() {
  impl_->input.reset();
}

// Returns nothing on timeout, or when the output has ended with no line left.
std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds limit) {
  return impl_->lines.next(limit, [this](Clock::time_point deadline) { impl_->fill(deadline); });
}

bool ChildProcess::outputEnded() const {
  return impl_->lines.exhausted();
}

// With a 20 ms limit, the naps run 1, 2, 4, 8 and then 10 ms until the child is reaped or the
// deadline passes.
std::optional<int> ChildProcess::wait(std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  // No descriptor tells of a child's end portably; short naps, growing up to
  // 10 ms, keep both the delay and the load small.
  auto nap = std::chrono::milliseconds(1);
  while (!impl_->reap(WNOHANG) && Clock::now() < deadline) {
    std::this_thread::sleep_for(nap);
    nap = std::min(nap * 2, std::chrono::milliseconds(10));
  }
  return impl_->status;
}

bool ChildProcess::requestEnd() {
  // Returns false when the child has already ended; reap records its status if so.
  if (impl_->reap(WNOHANG)) return false;
  return ::kill(impl_->pid, SIGTERM) == 0;
}

void ChildProcess::kill() {
  // Nothing is reaped here; wait or the destructor collects the status later.
  if (!impl_->reap(WNOHANG)) ::kill(impl_->pid, SIGKILL);
}

std::uint32_t ChildProcess::processId() const {
  return static_cast<std::uint32_t>(impl_->pid);
}

}  // namespace platform
