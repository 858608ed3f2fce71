#ifndef TOLVANE_PLATFORM_CHILD_PROCESS_H_
#define TOLVANE_PLATFORM_CHILD_PROCESS_H_

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A program run as a child of this process with its standard streams in the
// caller's hands, so that tests can drive whole programs the same way on
// every system. Standard input is a pipe fed by write(); standard output a
// pipe drained by readLine(), or a file; standard error a file or nothing.
// The child inherits no other open file of this process, but whatever it
// starts in turn may inherit its streams: the output then ends only when
// every holder has closed it.
//
// One thread at a time uses an object. Destroying it kills the child if it
// still runs and reaps it.
class ChildProcess {
 public:
  struct Options {
    // Run as given, never looked for on the search path.
    std::filesystem::path program;
    // Each reaches the child as one argument, blanks and quotes included.
    std::vector<std::string> arguments;
    // The child's working folder; empty: this process's.
    std::filesystem::path folder;
    // Variables to set in the child's copy of this process's environment,
    // name and value; an empty value removes the variable.
    std::vector<std::pair<std::string, std::string>> environment;
    // Standard output goes to this file (created or emptied) instead of the
    // pipe, for a child that prints more than anyone reads. Empty: the pipe.
    std::filesystem::path outputFile;
    // Standard error goes to this file (created or emptied); empty: nowhere.
    std::filesystem::path errorFile;
  };

  // Nothing when the program cannot be started; `error`, when given, then
  // tells the step that failed and the system's code for it.
  static std::unique_ptr<ChildProcess> start(const Options& options, std::string* error = nullptr);

  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Writes all of `bytes` to the child's standard input. False when the
  // child no longer reads it (ended, or closed it).
  bool write(std::string_view bytes);
  // Closes standard input: the child reads its end.
  void closeInput();

  // The next line of standard output, without its "\n" or "\r\n". Nothing
  // when no line is complete within `limit`, or when the output has ended
  // and everything was given (outputEnded() tells which). A last line with
  // no end is given once the output ends. Always nothing with outputFile.
  std::optional<std::string> readLine(std::chrono::milliseconds limit);
  bool outputEnded() const;

  // Waits at most `limit` for the child to end. Its exit status, or nothing
  // while it still runs. A child killed by a signal has 128 + the signal.
  std::optional<int> wait(std::chrono::milliseconds limit);

  // Asks the child to end: SIGTERM, or on Windows the request that
  // postOnTerminationRequest (message_window.h) listens for. False when the
  // child has ended already or the request cannot be made.
  bool requestEnd();
  // Ends the child at once; wait() then reports a status other than 0.
  void kill();

  // The child's process id, as the system knows it (what a watcher of its
  // resources asks about).
  std::uint32_t processId() const;

 private:
  struct Impl;
  explicit ChildProcess(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

#endif  // TOLVANE_PLATFORM_CHILD_PROCESS_H_
