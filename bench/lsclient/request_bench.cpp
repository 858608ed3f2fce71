// One `request` round trip against the local server stand-in on loopback,
// beside a bare Asio connect/send/receive/close of the same bytes.

#include <benchmark/benchmark.h>

#include <asio.hpp>
#include <filesystem>
#include <fstream>

#include "common/log.h"
#include "common/text.h"
#include "local_server.h"
#include "lsclient/actions.h"
#include "lsclient/frame.h"
#include "lsclient/local_server_tcp_agent.h"
#include "lsclient/messages/master_ip.h"
#include "platform/program.h"

namespace {

// The client logs every answer; a sink that drops lines keeps that cost in
// the measurement without writing a file.
class DiscardingSink : public LogSink {
 public:
  // Drops the line but keeps the call from being optimised away, so formatting the message is
  // still paid for.
  void write(int, std::wstring_view message) override { benchmark::DoNotOptimize(message.data()); }
};

// A registry file in the temp directory carries a device id and master flag. It is made visible
// through TOLVANE_REGISTRY before the sample shop's server starts. Any failure aborts, since no
// benchmark can run without the server.
struct Stand {
  Stand() {
    registry = std::filesystem::temp_directory_path() /
               ("tolvane-bench-registry-" + std::to_string(platform::processId()) + ".json");
    std::ofstream(registry) << R"({"Software\\WOW6432Node\\orvek\\tymo":)"
                            << R"({"deviceId":"bench-device","isMaster":"true"}})";
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", pathToUtf8(registry));
    Shop shop;
    std::string error;
    if (!loadShop(TOLVANE_SAMPLE_SHOP, shop, error)) std::abort();
    server = std::make_unique<LocalServer>(std::move(shop));
    // Port 0 lets the system choose a free port; both benchmarks read it back from server->port().
    if (!server->start("127.0.0.1", 0, error)) std::abort();
  }
  ~Stand() {
    // The server is stopped before its registry file is removed.
    server.reset();
    std::filesystem::remove(registry);
  }
  std::filesystem::path registry;
  std::unique_ptr<LocalServer> server;
};

Stand& stand() {
  // Started on first use and shared by both benchmarks.
  static Stand s;
  return s;
}

void BM_RequestRoundTrip(benchmark::State& state) {
  DiscardingSink sink;
  // The sink is installed before the agent runs and cleared after it stops, so no log line
  // outlives the local sink.
  setLogSink(&sink);
  LocalServerTcpAgent::Options options;
  options.port = stand().server->port();
  LocalServerTcpAgent agent(options);
  agent.start();
  for (auto _ : state) {
    LSTcpRequest<LSTcpRequestBase> envelope;
    envelope.action = ls_action::kFindMasterIp;
    LSTcpResponse<LSTcpMasterIpResponseDTO> response;
    // Counts as a failure if the exchange fails or if the server answers with success false.
    if (!agent.request(envelope, response) || !response.success) {
      state.SkipWithError("request failed");
      break;
    }
  }
  agent.stop();
  setLogSink(nullptr);
}
// Real time, since most of the cost is waiting on the socket and the server, not this thread's
// CPU.
BENCHMARK(BM_RequestRoundTrip)->UseRealTime();

void BM_BareAsioRoundTrip(benchmark::State& state) {
  LSTcpRequest<LSTcpRequestBase> envelope;
  envelope.action = ls_action::kFindMasterIp;
  envelope.header.traceId = newTraceId();
  // Sets the device id in both header and body.
  envelope.header.deviceId = envelope.body.deviceId = "bench-device";
  std::string text, error;
  json_fields::toJsonText(envelope, text, error);
  // Framed once, outside the loop, so only the network exchange is timed.
  FramePacket request = FramePacket::fromPayload(text);

  asio::io_context io;
  asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"),
                                   static_cast<unsigned short>(stand().server->port()));
  std::array<std::uint8_t, kFrameHeaderSize> header;
  std::string payload;
  for (auto _ : state) {
    // A new connection for each exchange, closed once the answer is read.
    asio::ip::tcp::socket socket(io);
    socket.connect(endpoint);
    asio::write(socket, asio::buffer(request.frame));
    asio::read(socket, asio::buffer(header));
    // The length field counts kLengthFieldOverhead besides the payload, so the payload size is the
    // field minus that overhead.
    payload.resize(readLengthField(header.data()) - kLengthFieldOverhead);
    asio::read(socket, asio::buffer(payload));
    socket.close();
    benchmark::DoNotOptimize(payload.data());
  }
}
BENCHMARK(BM_BareAsioRoundTrip)->UseRealTime();

}  // namespace
// Google Benchmark's main runs every benchmark registered above.
BENCHMARK_MAIN();
