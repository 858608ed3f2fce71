// The child of the child-process tests: it obeys one command per line of its
// standard input and answers on its standard output, one flushed line each.
//
//   args               each argument as "arg:<text>"
//   env <name>         "env:<value>", or "unset"
//   cwd                the working folder
//   pid                "pid:<its process id>"
//   err <text>         <text> to standard error
//   lines <n>          "line 1" ... "line <n>"
//   partial <text>     <text> with no line end
//   exit <n>           ends with status <n>
//   await-end          "waiting", then ends with 0 once asked to end
//   handover <command> starts <command> through startProcess and ends at once,
//                      leaving it the standard streams
//
// At the end of its input it says "input ended" and ends with 0. Started as
// "stream_peer --echo-line" it reads one line and answers "read: <line>".
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "common/text.h"
#include "platform/message_window.h"
#include "platform/process.h"
#include "platform/program.h"

namespace {

void say(const std::string& line) {
  std::cout << line << std::endl;
}

int awaitEnd() {
  auto window = platform::MessageWindow::create();
  if (!window) return 3;
  platform::postOnTerminationRequest(window->handle(), WM_CLOSE);
  say("waiting");
  window->run([&](const platform::WindowMessage& m) -> std::int64_t {
    if (m.message == WM_CLOSE) window->postQuit();
    return 0;
  });
  say("asked to end");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--echo-line") {
    std::string line;
    std::getline(std::cin, line);
    say("read: " + line);
    return 0;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    const std::size_t blank = line.find(' ');
    const std::string command = line.substr(0, blank);
    const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (command == "args") {
      for (int i = 1; i < argc; ++i) say(std::string("arg:") + argv[i]);
    } else if (command == "env") {
      const std::string value = platform::environmentVariable(rest.c_str());
      say(value.empty() ? "unset" : "env:" + value);
    } else if (command == "cwd") {
      say(pathToUtf8(std::filesystem::current_path()));
    } else if (command == "pid") {
      say("pid:" + std::to_string(platform::processId()));
    } else if (command == "err") {
      std::cerr << rest << std::endl;
    } else if (command == "lines") {
      for (int i = 1; i <= std::atoi(rest.c_str()); ++i) say("line " + std::to_string(i));
    } else if (command == "partial") {
      std::cout << rest << std::flush;
    } else if (command == "exit") {
      std::exit(std::atoi(rest.c_str()));
    } else if (command == "await-end") {
      return awaitEnd();
    } else if (command == "handover") {
      return platform::startProcess(rest) ? 0 : 4;
    }
  }
  say("input ended");
  return 0;
}
