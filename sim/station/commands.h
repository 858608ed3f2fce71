#ifndef TOLVANE_SIM_STATION_COMMANDS_H_
#define TOLVANE_SIM_STATION_COMMANDS_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <mutex>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "handheld_requests.h"
#include "platform/message_window.h"

namespace station {

// Splits a command line into words: blanks separate, double quotes group
// (with \" and \\ inside), '#' at the start of a word begins a comment.
std::vector<std::string> splitCommand(const std::string& line);

// Joins its arguments as text (keeps clear of a false GCC 12 warning about
// "literal" + std::to_string).
template <typename... Parts>
std::string cat(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

// Writes `text` (whole lines) and flushes, one writer at a time: the
// command thread and the window thread both print.
void say(std::ostream& out, const std::string& text);

// What the window thread has received from the proxy, for the command thread
// to wait on.
class Inbox {
 public:
  // A WM_AGENT_NOTIFY from the proxy.
  void received(std::int64_t lParam);
  std::uint64_t count(std::int64_t lParam);
  // Waits until more than `seen` notifications with lParam have arrived.
  bool waitFor(std::int64_t lParam, std::uint64_t seen, std::chrono::milliseconds timeout);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::int64_t, std::uint64_t> counts_;
};

// The handheld side of the stand-in: runs the commands typed or scripted.
class Commands {
 public:
  // `handheld` lays out the requests typed by their names (login, kt, ...).
  Commands(platform::WindowHandle proxy, platform::WindowHandle own, std::filesystem::path txt,
           Inbox& inbox, std::ostream& out, HandheldRequests handheld)
      : proxy_(proxy),
        own_(own),
        txt_(std::move(txt)),
        inbox_(inbox),
        out_(out),
        handheld_(std::move(handheld)) {}

  // Runs every line of `in`; false when a "quit" ended it.
  bool runAll(std::istream& in);
  // One command line; false for "quit".
  bool run(const std::string& line);

  std::chrono::milliseconds ackTimeout{20000};

 private:
  void send(int station, const std::string& header, const std::vector<std::string>& lines);
  // Writes T<station>.TXT with `bytes`, notifies, waits for the
  // acknowledgement and shows the answer.
  void deliver(int station, const std::string& header, const std::string& bytes);
  void notify(std::int64_t lParam);
  void echo();
  void help();
  void print(const std::string& text);

  platform::WindowHandle proxy_;
  platform::WindowHandle own_;
  std::filesystem::path txt_;
  Inbox& inbox_;
  std::ostream& out_;
  HandheldRequests handheld_;
  int station_ = 1;  // the base station the handheld requests go through
  // The last handheld request, as written, for "again".
  std::string last_header_;
  std::string last_bytes_;
};

}  // namespace station

#endif  // TOLVANE_SIM_STATION_COMMANDS_H_
