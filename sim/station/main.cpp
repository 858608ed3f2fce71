// station-sim: the stand-in for the station software (WX.exe / wxsyx.exe).
//
//   station-sim <proxy window handle> [--txt <folder>] [--script <file>]
//
// Announces its window to the proxy, then plays handheld ordering machines
// with the commands read from the script and from standard input, and
// answers the proxy's messages: the acknowledgements and the echo wake the
// waiting command, 12 opens the "download window", WM_CLOSE ends it.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "commands.h"
#include "common/text.h"
#include "platform/message_window.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "screen.h"

namespace {

int usage() {
  std::cerr << "usage: station-sim <proxy window handle> [--txt <folder>] [--script <file>]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  char* end = nullptr;
  const platform::WindowHandle proxy = std::strtoll(argv[1], &end, 10);
  if (!end || *end != '\0' || proxy <= 0) return usage();
  std::filesystem::path txt = platform::programFolder() / "TXT";
  std::string script;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--txt") {
      txt = argv[i + 1];
    } else if (option == "--script") {
      script = argv[i + 1];
    } else {
      return usage();
    }
  }
  if (argc % 2 != 0) return usage();
  const platform::ProxySettings settings = platform::readProxySettings();
  setAnsiCodePage(settings.ansiCodePage);
#ifdef SIGTTIN
  // The proxy starts the station software in a process group of its own. When
  // the proxy runs in a terminal, reading that terminal would stop this whole
  // program, its window included; ignored, the read fails instead and the
  // window goes on serving without typed commands.
  std::signal(SIGTTIN, SIG_IGN);
#endif

  auto window = platform::MessageWindow::create();
  if (!window) {
    std::cerr << "station-sim: cannot create a window\n";
    return 1;
  }
  station::Inbox inbox;
  // Flow numbers go on from the time of day, so that a restarted stand-in
  // does not repeat the ones the proxy still remembers.
  const long long firstFlow = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count() %
                              1000000 * 100;
  station::Commands commands(proxy, window->handle(), txt, inbox, std::cout,
                             station::HandheldRequests(settings.signInScrambleOffsets, firstFlow));

  platform::postMessage(proxy, WM_AGENT_NOTIFY, 0, window->handle());
  station::say(std::cout, station::cat("station-sim: window ", window->handle(), " pid ",
                                       platform::processId(), " proxy ", proxy));

  // Commands run on their own thread; this one handles the window's messages.
  std::thread([&commands, &window, script] {
    bool go_on = true;
    if (!script.empty()) {
      std::ifstream in(script);
      if (!in) station::say(std::cout, "error: cannot read " + script);
      go_on = commands.runAll(in);
    }
    if (go_on) go_on = commands.runAll(std::cin);
    if (!go_on) {
      station::say(std::cout, "quit");
      window->postQuit();
    }
  }).detach();

  bool closed = false;
  window->run([&](const platform::WindowMessage& m) -> std::int64_t {
    if (m.message == WM_CLOSE) {
      closed = true;
      window->postQuit();
    } else if (m.message == WM_AGENT_NOTIFY) {
      if (m.lParam == 12) {
        station::say(std::cout, "download-window open");
        for (const std::string& line : station::checkBaseDataTables(txt)) {
          station::say(std::cout, "download-window: " + line);
        }
      }
      inbox.received(m.lParam);
    }
    return 0;
  });
  if (closed) station::say(std::cout, "closed");
  std::fflush(stdout);
  // The command thread may sit in a read of standard input.
  std::_Exit(0);
}
