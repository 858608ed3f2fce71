/*
 * Runs the station's command language by splitting each line into words and dispatching on the
 * first word. A request is written to the per-station text file, and the proxy window is told
 * through WM_AGENT_NOTIFY with the station number as lParam. The window thread reports each
 * notification it receives through Inbox::received. The command thread blocks in Inbox::waitFor
 * until the matching count rises or ackTimeout passes, then reads and renders the answer. Both
 * threads print through say(), whose single mutex keeps their lines whole.
 */
#include "commands.h"

#include <cstdlib>
#include <fstream>
#include <thread>

#include "request_writer.h"
#include "screen.h"

namespace station {
namespace {

std::mutex g_output;

// Accepts only a whole base-10 number: "12" gives true, while "" and "12x" give false.
bool toInt(const std::string& text, long long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtoll(text.c_str(), &end, 10);
  return end && *end == '\0';
}

}  // namespace

void say(std::ostream& out, const std::string& text) {
  std::lock_guard lock(g_output);
  out << text;
  // An empty text still prints one blank line.
  if (text.empty() || text.back() != '\n') out << '\n';
  out.flush();
}

std::vector<std::string> splitCommand(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // A '#' ends the line only where a word would begin; inside a word, such as a#b, it is kept.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    bool quoted = false;
    while (i < line.size()) {
      char c = line[i];
      if (quoted) {
        if (c == '\\' && i + 1 < line.size()) {
          word.push_back(line[i + 1]);
          i += 2;
          continue;
        }
        if (c == '"') {
          quoted = false;
          ++i;
          continue;
        }
        word.push_back(c);
        ++i;
      } else {
        if (c == ' ' || c == '\t' || c == '\r') break;
        // A quote may open mid-word, so ab"c d"e is the single word abc de. A bare "" yields an
        // empty word, which lets an empty value be passed on.
        if (c == '"') {
          quoted = true;
        } else {
          word.push_back(c);
        }
        ++i;
      }
    }
    // An unclosed quote runs to the end of the line.
    words.push_back(word);
  }
  return words;
}

void Inbox::received(std::int64_t lParam) {
  {
    std::lock_guard lock(mutex_);
    ++counts_[lParam];
  }
  // Notifying after the lock is released lets a woken waiter take the mutex at once.
  changed_.notify_all();
}

std::uint64_t Inbox::count(std::int64_t lParam) {
  std::lock_guard lock(mutex_);
  return counts_[lParam];
}

bool Inbox::waitFor(std::int64_t lParam, std::uint64_t seen, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate form rechecks the count, so a notification that arrived between count() and this
  // call is not missed. False means the count never passed `seen` within the timeout.
  return changed_.wait_for(lock, timeout, [&] { return counts_[lParam] > seen; });
}

void Commands::print(const std::string& text) {
  say(out_, text);
}

bool Commands::runAll(std::istream& in) {
  std::string line;
  while (std::getline(in, line)) {
    if (!run(line)) return false;
  }
  return true;
}

bool Commands::run(const std::string& line) {
  std::vector<std::string> words = splitCommand(line);
  // A blank or comment-only line does nothing and lets the run continue.
  if (words.empty()) return true;
  const std::string& verb = words[0];
  long long number = 0;
  if (verb == "quit" || verb == "exit") {
    return false;
  } else if (verb == "help") {
    help();
  } else if (verb == "send" && words.size() >= 3 && toInt(words[1], number)) {
    send(static_cast<int>(number), words[2],
         std::vector<std::string>(words.begin() + 3, words.end()));
  } else if (verb == "kj" && words.size() >= 2 && toInt(words[1], number)) {
    // With no machine given, "1" becomes field 001, giving the header "KJ   001".
    send(static_cast<int>(number), "KJ   " + machineField(words.size() >= 3 ? words[2] : "1"), {});
  } else if (verb == "station" && words.size() == 2 && toInt(words[1], number)) {
    if (number < 1 || number > 8) {
      print(cat("error: base station ", number, " is not 1 to 8"));
    } else {
      station_ = static_cast<int>(number);
      print(cat("station ", station_));
    }
  } else if (handheld_.knows(verb)) {
    HandheldRequest request;
    std::string error;
    if (handheld_.build(words, request, error)) {
      // The header and bytes are kept exactly as written, so "again" can resend them unchanged,
      // flow number included.
      last_header_ = request.header;
      last_bytes_ = ansiRequestBytes(request.header, request.lines);
      deliver(station_, last_header_, last_bytes_);
    } else {
      print(error);
    }
  } else if (verb == "again" && words.size() == 1) {
    // What a failing radio link does: the same request, flow number and all.
    if (last_bytes_.empty()) {
      print("error: no handheld request to send again");
    } else {
      deliver(station_, last_header_, last_bytes_);
    }
  } else if (verb == "echo" && words.size() == 1) {
    echo();
  } else if (verb == "notify" && words.size() == 2 && toInt(words[1], number)) {
    notify(number);
  } else if (verb == "announce" && words.size() <= 2) {
    long long value = own_;
    // An unparseable handle falls back to this window's own.
    if (words.size() == 2 && !toInt(words[1], value)) value = own_;
    notify(value);
  } else if (verb == "sleep" && words.size() == 2 && toInt(words[1], number)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(number));
    print("slept " + words[1]);
  } else if (verb == "source" && words.size() == 2) {
    std::ifstream script(words[1]);
    if (!script) {
      print("error: cannot read " + words[1]);
    } else if (!runAll(script)) {
      return false;
    }
  } else {
    print("error: cannot run '" + line + "' (help lists the commands)");
  }
  return true;
}

void Commands::send(int station, const std::string& header, const std::vector<std::string>& lines) {
  deliver(station, header, requestBytes(header, lines));
}

void Commands::deliver(int station, const std::string& header, const std::string& bytes) {
  if (station < 1 || station > 8) {
    print(cat("error: base station ", station, " is not 1 to 8"));
    return;
  }
  if (!writeRequestBytes(txt_, station, bytes)) {
    print(cat("error: cannot write T", station, ".TXT"));
    return;
  }
  // The count is taken before posting, so an acknowledgement that comes back quickly is still seen
  // as new.
  const std::uint64_t seen = inbox_.count(station);
  platform::postMessage(proxy_, WM_AGENT_NOTIFY, 0, station);
  if (!inbox_.waitFor(station, seen, ackTimeout)) {
    print(cat("no-ack ", station));
    return;
  }
  print(cat("ack ", station));
  // The kj header starts with "KJ  ", so its exchange ends at the acknowledgement without reading
  // an answer file.
  if (header.compare(0, 4, "KJ  ") == 0) return;  // a switch-on gets no answer
  auto answer = readAnswer(txt_, station);
  if (!answer) {
    print(cat("no-answer ", station));
    return;
  }
  print(renderScreen(station, *answer));
}

void Commands::notify(std::int64_t lParam) {
  platform::postMessage(proxy_, WM_AGENT_NOTIFY, 0, lParam);
  print(cat("notified ", lParam));
}

void Commands::echo() {
  // Uses the same count-then-post pattern as deliver, with 11 as the lParam in both directions.
  const std::uint64_t seen = inbox_.count(11);
  platform::postMessage(proxy_, WM_AGENT_NOTIFY, 0, 11);
  print(inbox_.waitFor(11, seen, ackTimeout) ? "echo answered" : "echo no-answer");
}

void Commands::help() {
  print(
      "commands (one per line; \"...\" groups words):\n"
      "  send <n> \"<header>\" [\"<line>\" ...]  write TXT/T<n>.TXT, notify, wait for the\n"
      "                                      acknowledgement, show the answer screen\n"
      "  kj <n> [machine]                    a handheld switched on (no answer)\n"
      "  echo                                post 11 and wait for the echo\n"
      "  notify <lParam>                     post any lParam to the proxy\n"
      "  announce [handle]                   post this window's handle (or another)\n"
      "  station <n>                         base station (1 to 8) of the handheld\n"
      "                                      requests below; 1 at start\n"
      "  again                               the last handheld request once more, with\n"
      "                                      its flow number (a radio link's repeat)\n"
      "  sleep <ms>    source <file>    help    quit\n" +
      handheld_.help());
}

}  // namespace station
