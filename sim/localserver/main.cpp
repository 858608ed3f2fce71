// localserver-sim [--port N] [--shop FILE] [--bind ADDRESS]
//
// Serves the local-server protocol for the sample shop until SIGINT or
// SIGTERM. Port 0 picks a free port; the line printed at start names the
// port in use, so a test can start the program and read where to connect.
// Every change to the live orders (a table opened, an order moved or merged,
// a dish put in a cart or ordered) is printed as one more line.

#include <asio.hpp>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/text.h"
#include "local_server.h"
#include "platform/program.h"

namespace {

struct Arguments {
  int port = 8624;
  std::string shop;
  std::string bind = "127.0.0.1";
};

bool parseArguments(int argc, char** argv, Arguments& arguments) {
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    if (i + 1 >= argc) return false;
    std::string_view value = argv[++i];
    if (name == "--port") {
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), arguments.port);
      if (ec != std::errc() || end != value.data() + value.size() || arguments.port < 0 ||
          arguments.port > 65535) {
        return false;
      }
    } else if (name == "--shop") {
      arguments.shop = value;
    } else if (name == "--bind") {
      arguments.bind = value;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!parseArguments(argc, argv, arguments)) {
    std::fprintf(stderr, "usage: localserver-sim [--port N] [--shop FILE] [--bind ADDRESS]\n");
    return 2;
  }
  std::filesystem::path shopPath = arguments.shop.empty()
                                       ? platform::programFolder() / "localserver-shop.json"
                                       : utf8ToPath(arguments.shop);
  Shop shop;
  std::string error;
  if (!loadShop(shopPath, shop, error)) {
    std::fprintf(stderr, "localserver-sim: shop %s: %s\n", pathToUtf8(shopPath).c_str(),
                 error.c_str());
    return 1;
  }

  // The sealing texts are the proxy's settings, so both ends agree.
  LocalServer server(std::move(shop), SealingTexts::fromSettings());
  // What changes on the floor is printed, so the shop's state can be
  // followed; the actions write under the shop's lock, one line at a time.
  server.setJournal([](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
  if (!server.start(arguments.bind, arguments.port, error)) {
    std::fprintf(stderr, "localserver-sim: cannot listen on %s:%d: %s\n", arguments.bind.c_str(),
                 arguments.port, error.c_str());
    return 1;
  }
  std::printf("localserver-sim listening on %s:%d\n", arguments.bind.c_str(), server.port());
  std::fflush(stdout);

  asio::io_context signals_io;
  asio::signal_set signals(signals_io, SIGINT, SIGTERM);
  signals.async_wait([](asio::error_code, int) {});
  signals_io.run();
  server.stop();
  return 0;
}
