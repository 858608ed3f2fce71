// A 50-line order (cooking methods, remarks, two set meals) through the whole
// request cycle against the local server stand-in on loopback, beside its
// floor: the same local-server exchanges, byte for byte, made with bare Asio
// against the same server. The difference is the proxy's own work: the
// request and response files, catalogue look-ups, JSON and the log.

#include <benchmark/benchmark.h>

#include <asio.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/log.h"
#include "common/text.h"
#include "exchange/txt_file.h"
#include "local_server.h"
#include "lsclient/frame.h"
#include "operations/request_processor.h"
#include "platform/program.h"

namespace {

namespace fs = std::filesystem;

// Keeps the request texts the client logs (tokens masked), or drops every
// line; either way each line is formatted as the proxy's log would.
class BenchSink : public LogSink {
 public:
  void write(int, std::wstring_view message) override {
    if (!capturing) {
      benchmark::DoNotOptimize(message.data());
      return;
    }
    const std::string text = wideToUtf8(message);
    const std::string open = "request=[";
    const std::string close = "]\n  response=[";
    const std::size_t start = text.find(open);
    const std::size_t end = text.find(close);
    if (start != std::string::npos && end != std::string::npos) {
      requests.push_back(text.substr(start + open.size(), end - start - open.size()));
    }
  }
  bool capturing = false;
  std::vector<std::string> requests;
};

// Fits `value` into the line at byte column `start`.
void put(std::string& line, std::size_t start, const std::string& value) {
  if (line.size() < start) line.append(start - line.size(), ' ');
  line += value;
}

std::string dishLine(const std::string& code, const std::string& quantity,
                     const std::string& methods = "", const std::string& setMenu = "") {
  std::string line;
  put(line, 0, "5");
  put(line, 8, code);
  put(line, 14, quantity);
  put(line, 19, methods);
  put(line, 32, setMenu);
  put(line, 37, "00000042");
  return line;
}

// 50 dish lines: 46 single dishes, some with cooking methods, then two set
// meals: 01 keyed as its three content dishes, 03 as its one.
std::string orderRequest() {
  std::string order;
  put(order, 0, "5");
  put(order, 8, "F000001");
  put(order, 19, "101" + utf8ToAnsi("自带酒"));
  put(order, 37, "00000042");
  std::string content = "DC   001\r\n" + order + "\r\n";
  const std::vector<std::vector<std::string>> singles = {
      {"10001", "1", "101103"}, {"10002", "2", "103"}, {"20001", "1"}, {"20002", "1"},
      {"30001", "1"},           {"40001", "3"},        {"40002", "1"}, {"50003", "2"},
      {"10001", "1", "102"},    {"10006", "1", "999"}};
  for (int i = 0; i < 46; ++i) {
    const std::vector<std::string>& dish = singles[static_cast<std::size_t>(i) % singles.size()];
    content += dishLine(dish[0], dish[1], dish.size() > 2 ? dish[2] : "") + "\r\n";
  }
  content += dishLine("10001", "1", "", "01") + "\r\n";
  content += dishLine("20001", "1", "", "01") + "\r\n";
  content += dishLine("40001", "2", "", "01") + "\r\n";
  content += dishLine("10001", "2", "", "03") + "\r\n";
  return content;
}

// The sample shop with stock for every order the benchmark makes, and its
// family set meal under a code the export takes ("03").
Shop benchShop() {
  Shop shop;
  std::string error;
  if (!loadShop(TOLVANE_SAMPLE_SHOP, shop, error)) std::abort();
  for (DishStockDTO& stock : shop.stock) {
    stock.todayResidualDecimal = "1000000000";
    stock.sellOutFlag = "N";
  }
  for (DishInfoDTO& dish : shop.dishes) {
    if (dish.dishId == "D018") dish.skuDTOList.front().skuCustomCode = "03";
  }
  return shop;
}

struct Stand {
  Stand() {
    setAnsiCodePage(936);
    folder = fs::temp_directory_path() /
             ("tolvane-ordering-bench-" + std::to_string(platform::processId()));
    fs::create_directories(folder / "TXT");
    std::ofstream(folder / "registry.json") << R"({"Software\\WOW6432Node\\orvek\\tymo":)"
                                            << R"({"deviceId":"bench-device","isMaster":"true"}})";
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", pathToUtf8(folder / "registry.json"));
    setTxtFolder(folder / "TXT");
    setLogSink(&sink);

    server = std::make_unique<LocalServer>(benchShop());
    std::string error;
    if (!server->start("127.0.0.1", 0, error)) std::abort();
    RequestProcessor::Options options;
    options.agent = LocalServerTcpAgent::Options{};
    options.agent->port = server->port();
    options.cacheFile = folder / "config" / "config.json";
    processor = std::make_unique<RequestProcessor>(options);
    if (!processor->start()) std::abort();
    UpdateBaseDataRequest request;
    request.adminToken = "fyke";
    UpdateBaseDataResponse exported;
    processor->updateBaseData(request, exported);
    if (!processor->cache().get<ComboDishRule>("03")) std::abort();

    std::ofstream(folder / "TXT" / "T1.TXT", std::ios::binary)
        << "DL   001\r\n0000000001 1001 1234\r\n";
    processor->process(1);
    token = processor->signIns().tokenOf(TxtRequest(1));
    if (token.empty()) std::abort();

    std::ofstream(folder / "TXT" / "T1.TXT", std::ios::binary) << orderRequest();
    // Every request is a new order: its flow number is five minutes older
    // each time it is looked at.
    processor->flowNumbers().setClock([this] { return clock += std::chrono::minutes(5); });
    sink.capturing = true;
    processor->process(1);
    sink.capturing = false;
    clearTable();
    if (answered() != "DC   001\r\n" + utf8ToAnsi("点菜成功！") + "\r\n") std::abort();
    if (sink.requests.size() != 4) std::abort();
    for (std::string& text : sink.requests) {
      const std::string masked = R"("token":"***")";
      text.replace(text.find(masked), masked.size(), R"("token":")" + token + "\"");
    }
  }
  ~Stand() {
    processor.reset();
    server.reset();
    setLogSink(nullptr);
    setTxtFolder({});
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  std::string answered() const {
    std::ifstream in(folder / "TXT" / "R1.TXT", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Takes the orders placed so far off the table again, so that every
  // iteration finds the table as the first one did.
  void clearTable() {
    server->withFloor([](Shop&, Floor& floor) {
      for (const FloorOrder* order : floor.ordersOfTable("T0005")) {
        floor.findOrder(order->orderId)->batches.resize(1);
      }
    });
  }

  fs::path folder;
  BenchSink sink;
  std::unique_ptr<LocalServer> server;
  std::unique_ptr<RequestProcessor> processor;
  std::string token;
  std::chrono::system_clock::time_point clock = std::chrono::system_clock::now();
  // The exchanges of one order as the client sent them: the table list, the
  // stock, the remarks and the order.
  const std::vector<std::string>& requests() const { return sink.requests; }
};

Stand& stand() {
  static Stand s;
  return s;
}

// The order through the request cycle, again and again.
void runOrders(benchmark::State& state, Stand& s) {
  for (auto _ : state) {
    if (!s.processor->process(1)) {
      state.SkipWithError("no answer written");
      break;
    }
    state.PauseTiming();
    s.clearTable();
    state.ResumeTiming();
  }
}

void BM_OrderRequestCycle(benchmark::State& state) {
  runOrders(state, stand());
}
BENCHMARK(BM_OrderRequestCycle)->UseRealTime();

// The same with the flow numbers kept in memory only: what writing them down
// (twice an order) costs.
void BM_OrderRequestCycleFilterInMemory(benchmark::State& state) {
  Stand& s = stand();
  FlowNumberFilter kept = std::exchange(s.processor->flowNumbers(), FlowNumberFilter());
  s.processor->flowNumbers().setClock([&s] { return s.clock += std::chrono::minutes(5); });
  runOrders(state, s);
  s.processor->flowNumbers() = std::move(kept);
}
BENCHMARK(BM_OrderRequestCycleFilterInMemory)->UseRealTime();

void BM_OrderExchangesFloor(benchmark::State& state) {
  Stand& s = stand();
  std::vector<FramePacket> frames;
  for (const std::string& text : s.requests()) frames.push_back(FramePacket::fromPayload(text));
  asio::io_context io;
  asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"),
                                   static_cast<unsigned short>(s.server->port()));
  std::array<std::uint8_t, kFrameHeaderSize> header;
  std::string payload;
  for (auto _ : state) {
    for (const FramePacket& frame : frames) {
      asio::ip::tcp::socket socket(io);
      socket.connect(endpoint);
      asio::write(socket, asio::buffer(frame.frame));
      asio::read(socket, asio::buffer(header));
      payload.resize(readLengthField(header.data()) - kLengthFieldOverhead);
      asio::read(socket, asio::buffer(payload));
      socket.close();
      benchmark::DoNotOptimize(payload.data());
    }
    if (payload.find("\"success\":true") == std::string::npos) {
      state.SkipWithError("the order was refused");
      break;
    }
    state.PauseTiming();
    s.clearTable();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OrderExchangesFloor)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
