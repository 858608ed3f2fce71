// soak-driver: the proxy under a shift's load, with the local server stand-in
// misbehaving; see soak_run.h for what it does and checks.
//
//   soak-driver [--seconds N] [--run FOLDER] [--seed N]
//
// The run folder (default: soak-run beside this program) is laid out afresh;
// the seed (default: a fresh one) picks the handhelds' and the faults' moves.
// The proxy starts the station software as WX.exe: this program, under that
// name, only tells the soak that the proxy started it and which window the
// proxy has; the soak then answers the proxy as the station software.

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <string_view>

#include "platform/message_window.h"
#include "platform/program.h"
#include "soak_run.h"
#include "station_software.h"

namespace {

int usage() {
  std::cerr << "usage: soak-driver [--seconds N] [--run FOLDER] [--seed N]\n";
  return 2;
}

template <class Number>
bool parse(std::string_view text, Number& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Started by the proxy as its station software: "WX.exe <proxy window>".
int stationSoftwareStarted(int argc, char** argv) {
  long long proxy = 0;
  long long soak = 0;
  if (argc != 2 || !parse(std::string_view(argv[1]), proxy) ||
      !parse(std::string_view(platform::environmentVariable(soak::kSoakWindowVariable)), soak)) {
    std::cerr << "WX.exe (soak-driver): not started by the proxy of a soak\n";
    return 1;
  }
  return platform::postMessage(soak, soak::kStationSoftwareStarted, 0, proxy) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = std::filesystem::path(argv[0]).filename().string();
  if (name == "WX.exe" || name == "wxsyx.exe") return stationSoftwareStarted(argc, argv);

  soak::SoakOptions options;
  options.runFolder = platform::programFolder() / "soak-run";
  // A fresh schedule each run unless one is asked for again; the report
  // names it.
  options.seed = std::random_device{}() % 1000000;
  for (int i = 1; i < argc; i += 2) {
    const std::string_view option = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string_view value = argv[i + 1];
    if (option == "--seconds") {
      if (!parse(value, options.seconds) || options.seconds < 1) return usage();
    } else if (option == "--seed") {
      if (!parse(value, options.seed)) return usage();
    } else if (option == "--run") {
      options.runFolder = std::filesystem::absolute(std::filesystem::path(value));
    } else {
      return usage();
    }
  }
  return soak::runSoak(options, std::cout);
}
