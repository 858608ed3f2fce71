#include "soak_run.h"

#include <asio.hpp>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base_data_updates.h"
#include "common/text.h"
#include "control_client.h"
#include "fault_schedule.h"
#include "load.h"
#include "mock_handheld.h"
#include "order_check.h"
#include "platform/child_process.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "process_watch.h"
#include "report.h"
#include "run_folder.h"
#include "shop_codes.h"
#include "stand_in_control.h"

namespace soak {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using platform::ChildProcess;

// Period handed to runBaseDataUpdates for the updater thread.
constexpr std::chrono::seconds kUpdateInterval{15};

// Fractional seconds of a steady-clock duration, e.g. 1500 ms gives 1.5.
double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// A loopback port that was free a moment ago.
int freeLoopbackPort() {
  asio::io_context io;
  // Port 0 lets the system choose the port; the acceptor closes when it goes out of scope, so
  // another process may take the port before the proxy binds it.
  asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
  return acceptor.local_endpoint().port();
}

// localserver-sim with the soak's shop on a free port; its port in `port`.
// Its output (a line for every change on the floor) goes to a file.
std::unique_ptr<ChildProcess> startLocalServer(const fs::path& run, const fs::path& built,
                                               int& port, std::string& error) {
  ChildProcess::Options options;
  options.program = builtProgram(built, "localserver-sim");
  // "--port 0" leaves the choice of port to the server, so the port is learned from the first line
  // of its output file.
  options.arguments = {"--port", "0", "--shop", pathToUtf8(run / "soak-shop.json")};
  options.outputFile = run / "localserver.out";
  options.errorFile = run / "localserver.err";
  auto server = ChildProcess::start(options, &error);
  if (!server) return nullptr;
  const std::string prefix = "localserver-sim listening on 127.0.0.1:";
  for (int i = 0; i < 300; ++i) {
    std::ifstream in(options.outputFile);
    std::string first;
    if (std::getline(in, first) && first.rfind(prefix, 0) == 0) {
      port = std::atoi(first.c_str() + prefix.size());
      return server;
    }
    // wait returns a value only once the process has ended, so a server that dies early stops the
    // polling at once.
    if (server->wait(100ms)) break;
  }
  error = "localserver-sim did not start; see " + pathToUtf8(run / "localserver.err");
  return nullptr;
}

std::unique_ptr<ChildProcess> startProxy(const fs::path& run, platform::WindowHandle window,
                                         std::string& error) {
  ChildProcess::Options options;
  // The proxy is taken from the run folder and runs in it, unlike localserver-sim, which comes
  // from the build folder.
  options.program = builtProgram(run, "tolvane");
  options.folder = run;
  // The registry path points the proxy at the run's ports; the window handle goes in the
  // environment so the station software the proxy starts can find the soak's window.
  options.environment = {{"TOLVANE_REGISTRY", pathToUtf8(run / "registry.json")},
                         {kSoakWindowVariable, std::to_string(window)},
                         // Each control connection has a thread of its own,
                         // and glibc gives new threads heaps of their own up
                         // to eight per core: the resident memory then grows
                         // in steps of a heap's high-water mark as threads
                         // come and go, which says nothing of a leak. With
                         // one heap it follows what the proxy holds.
                         {"MALLOC_ARENA_MAX", "1"}};
  options.outputFile = run / "proxy.out";
  // The debugger output repeats the log (log/ in the run folder) line for
  // line; at this rate of requests it is left out.
  return ChildProcess::start(options, &error);
}

// The proxy's resources, once a second, until `stop`.
std::vector<ProcessSample> watchProcess(std::uint32_t pid, const std::atomic<bool>& stop,
                                        Clock::time_point start) {
  std::vector<ProcessSample> samples;
  while (!stop) {
    // A sample that cannot be taken is skipped; each sample's time is seconds since the start of
    // the load.
    if (auto sample = sampleProcess(pid, seconds(Clock::now() - start))) samples.push_back(*sample);
    // Sleeps in 100 ms slices so `stop` ends the watch within 100 ms instead of a full second.
    for (int i = 0; i < 10 && !stop; ++i) std::this_thread::sleep_for(100ms);
  }
  return samples;
}

// The handhelds of base station `station`: most sign in as 张三, those of
// every third machine as 李四, who may not return dishes.
std::vector<Handheld> handheldsOf(int station) {
  std::vector<Handheld> handhelds;
  // The offsets a default-constructed ProxySettings holds, shared by every handheld.
  const std::vector<int> offsets = platform::ProxySettings{}.signInScrambleOffsets;
  for (int i = 0; i < kHandheldsPerStation; ++i) {
    // Only the handheld at index 2 of each station signs in as "1002"; the rest sign in as "1001".
    const Waiter waiter = i == 2 ? Waiter{"1002", "8888"} : Waiter{"1001", "1234"};
    handhelds.emplace_back(machineOf(station, i, kHandheldsPerStation), waiter, offsets);
  }
  return handhelds;
}

// Every notification acknowledged once, and every echo given once.
std::vector<std::string> acknowledgementProblems(Shift& shift, std::vector<std::string>& lines) {
  // Runs after the load threads are joined, so the counts no longer move. It runs before
  // servingProblems, which adds one request to station 1 and counts it in `notified` too.
  std::vector<std::string> problems;
  std::uint64_t notified = 0;
  for (int station = 1; station <= kBaseStations; ++station) {
    const std::uint64_t sent = shift.notified[station];
    const std::uint64_t received = shift.station.received(station);
    notified += sent;
    // Each mismatch is reported, e.g. 120 sent and 121 received gives "base station 3: 120
    // requests, 121 acknowledgements".
    if (received != sent) {
      problems.push_back("base station " + std::to_string(station) + ": " + std::to_string(sent) +
                         " requests, " + std::to_string(received) + " acknowledgements");
    }
  }
  // lParam 11 is the echo message, counted apart from the stations' requests.
  const std::uint64_t echoes = shift.station.received(11);
  if (echoes != shift.echoes) {
    problems.push_back(std::to_string(shift.echoes) + " echoes asked for, " +
                       std::to_string(echoes) + " given");
  }
  lines.push_back("acknowledgements: " + std::to_string(notified) + " station requests, " +
                  (problems.empty() ? "each acknowledged once" : "NOT each acknowledged once") +
                  "; echoes " + std::to_string(echoes) + " of " + std::to_string(shift.echoes));
  return problems;
}

// The proxy still serves both paths: a short message through base station 1
// and a free-table summary through "/mock".
std::vector<std::string> servingProblems(Shift& shift, ControlClient& client) {
  std::vector<std::string> problems;
  const std::string header = headerOf("DX", machineOf(1, 0, kHandheldsPerStation));
  // A bare "DX" header from machine 0 of station 1, given 30 s.
  const Delivery delivery = shift.station.deliver(1, header + "\r\n", 30s);
  // Counted like any load request, so the acknowledgement totals stay paired.
  ++shift.notified[1];
  // The answer must hold exactly two lines, the header and one more.
  if (!delivery.acknowledged || !delivery.answer || delivery.answer->size() != 2) {
    problems.push_back("after the load, a request of base station 1 was not answered");
  }
  std::string error;
  const auto lines = client.mock(mockBody("KXHZ", nlohmann::json::object()), error);
  // With every table opened, the summary's first line is expected to be "KXHZ 001".
  if (!lines || lines->empty() || lines->front() != "KXHZ 001") {
    problems.push_back("after the load, \"/mock\" was not answered: " + error);
  }
  return problems;
}

// The dinner rush under way: every free table opened (through "/mock", as
// handheld 001), so that the shop's answers are about the size they keep
// through the load from its start.
void openEveryTable(ControlClient& client) {
  std::string error;
  // Signs in first, then opens each table for four guests; answers are not looked at, and `error`
  // is overwritten by each call.
  client.mock(mockBody("DL", mockSignInData()), error);
  for (const std::string& table : tableCodes()) {
    client.mock(mockBody("KT", {{"tableNumber", table}, {"guestCount", "4"}}), error);
  }
}

}  // namespace

int runSoak(const SoakOptions& options, std::ostream& out) {
  setAnsiCodePage(936);
  const fs::path built = platform::programFolder();
  const fs::path& run = options.runFolder;
  std::string error;
  // Every set-up failure prints its reason and returns 2.
  auto setUpFailed = [&](const std::string& what) {
    out << "soak: cannot set up: " << what << "\n";
    return 2;
  };
  if (!prepareRunFolder(run, built, error)) return setUpFailed(error);
  int localServerPort = 0;
  // Started before the registry is written, because the registry needs the port it reports.
  std::unique_ptr<ChildProcess> localServer = startLocalServer(run, built, localServerPort, error);
  if (!localServer) return setUpFailed(error);
  std::unique_ptr<StationSoftware> station = StationSoftware::create(run / "TXT");
  if (!station) return setUpFailed("cannot create the station software's window");
  const int httpPort = freeLoopbackPort();
  if (!writeRunRegistry(run, localServerPort, httpPort, error)) return setUpFailed(error);
  std::unique_ptr<ChildProcess> proxy = startProxy(run, station->handle(), error);
  if (!proxy) return setUpFailed("cannot start the proxy: " + error);
  // The proxy starts the station software once at its own start, so one start must have been seen.
  if (!station->awaitStart(0, 30s)) return setUpFailed("the proxy did not start WX.exe");
  // Gives the proxy this window's handle and lifts the hold, which is on from construction, so
  // notifications can flow.
  station->announce();
  ControlClient control(httpPort);
  if (!control.awaitService(30s)) return setUpFailed("the proxy's control service did not answer");

  Tally tally;
  BusyMeter outstanding;
  FlowNumbers flows;
  std::atomic<bool> stop{false};
  // Shift holds references to these locals; every thread that uses it is joined before they go out
  // of scope.
  Shift shift{*station, tally, outstanding, flows, stop, httpPort};
  // The catalogue first, as a shop's day begins.
  UpdateFigures firstUpdate;
  if (!updateBaseData(shift, control, firstUpdate))
    return setUpFailed("the first base-data update failed");
  openEveryTable(control);
  StandInControl standIn(localServerPort);
  LedgerReport before;
  // Baseline ledger; the server's busy time for the load is its difference from the ledger read
  // afterwards.
  if (!standIn.ledger(before, error)) return setUpFailed(error);

  out << "soak: " << options.seconds << " s of load on the proxy in " << pathToUtf8(run) << "\n";
  out.flush();
  const Clock::time_point start = Clock::now();
  // Busy time from set-up is subtracted so only the load counts.
  const Clock::duration proxyBusyBefore = outstanding.busy();
  std::atomic<bool> stopWatching{false};
  std::vector<ProcessSample> samples;
  // `samples` is written by the watcher and read only after it is joined.
  std::thread watcher([&] { samples = watchProcess(proxy->processId(), stopWatching, start); });
  FaultSchedule faults(standIn, options.seed);
  std::thread faulting([&] { faults.run(stop); });
  int tablesSettled = 0;
  // Every thread gets its own seed from options.seed: with seed 1, the cashier gets 8, base
  // station 3 gets 103, mock tester 0 gets 150.
  std::thread cashier([&] { tablesSettled = runCashier(shift, standIn, options.seed + 7); });
  UpdateFigures updates;
  std::thread updating([&] { updates = runBaseDataUpdates(shift, kUpdateInterval); });
  std::vector<std::thread> load;
  for (int s = 1; s <= kBaseStations; ++s) {
    // std::ref, because std::thread copies its arguments and all stations must share the one
    // Shift.
    load.emplace_back(runBaseStation, std::ref(shift), s, handheldsOf(s), options.seed * 100 + s);
  }
  for (int m = 0; m < kMockTesters; ++m) {
    load.emplace_back(runMockTester, std::ref(shift), options.seed * 100 + 50 + m);
  }

  std::vector<std::string> ending;
  for (int second = 1; second <= options.seconds; ++second) {
    std::this_thread::sleep_for(1s);
    // wait(0ms) only checks whether the proxy has ended. If it has, giveUp ends every wait on the
    // station window at once, so the joins below do not hang.
    if (proxy->wait(0ms)) {
      tally.problem("the proxy ended during the load, after " + std::to_string(second) + " s");
      station->giveUp();
      break;
    }
    // Progress every 10 s: requests answered so far and problems.
    if (second % 10 == 0) {
      const Tally::Figures now = tally.figures();
      out << "soak: " << second << " s, " << now.latenciesMs.size() << " requests answered, "
          << now.problemCount << " problem(s)\n";
      out.flush();
    }
  }
  // Load threads are joined first; the watcher stops last so its samples cover the load to its
  // very end.
  stop = true;
  for (std::thread& thread : load) thread.join();
  updating.join();
  cashier.join();
  faulting.join();
  stopWatching = true;
  watcher.join();
  const double loadSeconds = seconds(Clock::now() - start);

  SoakReport report;
  report.seconds = options.seconds;
  report.seed = options.seed;
  std::vector<std::string> problems = acknowledgementProblems(shift, report.acknowledgements);
  // The meter's busy time over the load alone.
  report.proxyBusySeconds = seconds(outstanding.busy() - proxyBusyBefore);
  LedgerReport after;
  if (standIn.ledger(after, error)) {
    report.serverBusySeconds = (after.busyMs - before.busyMs) / 1000;
    report.faultsTaken = after.faultsTaken;
    const Tally::Figures figures = tally.figures();
    report.orders = checkOrders(figures.orders, after.placements,
                                static_cast<int>(figures.temporaryDishesAccepted));
  } else {
    problems.push_back("cannot read the local server's ledger: " + error);
  }
  // servingProblems needs a live proxy, so it runs only when the proxy has not ended.
  const bool alive = !proxy->wait(0ms);
  if (alive) {
    for (const std::string& problem : servingProblems(shift, control)) problems.push_back(problem);
  }
  report.faultsSwitched = faults.counts();
  report.updates = updates;
  report.tablesSettled = tablesSettled;
  // Flatness window of at least 15 s, else a quarter of the load: 120 s of load gives 30 s, 40 s
  // gives 15 s.
  report.resources = judgeFlatness(samples, std::max(15.0, loadSeconds / 4));

  ending.push_back(std::string("proxy alive at the end of the load: ") + (alive ? "yes" : "NO"));
  if (!alive) problems.push_back("the proxy did not live to the end of the load");
  const bool asked = proxy->requestEnd();
  const std::optional<int> status = proxy->wait(30s);
  const bool closed = station->awaitClose(5s);
  ending.push_back(
      "proxy on SIGTERM: " +
      (status ? "exit status " + std::to_string(*status) : std::string("still running")) +
      (closed ? "; the station software's window was closed" : ""));
  // `status != 0` holds both when the proxy is still running (no status) and when it ended with
  // another status.
  if (!asked || status != 0) problems.push_back("the proxy did not end with status 0 on SIGTERM");
  // Killed only when it outlived the 30 s wait.
  if (!status) proxy->kill();
  // A proxy that had already ended is not blamed for the window.
  if (alive && !closed) problems.push_back("the proxy did not close the station software's window");
  localServer->requestEnd();
  localServer->wait(10s);

  const Tally::Figures figures = tally.figures();
  report.requests = figures;
  report.ending = ending;
  if (figures.problemCount > 0) {
    problems.push_back(std::to_string(figures.problemCount) +
                       " problem(s) with requests and answers; the first:");
    for (const std::string& problem : figures.firstProblems) problems.push_back("  " + problem);
  }
  for (const std::string& problem : report.orders.problems) problems.push_back(problem);
  for (const std::string& problem : report.resources.problems) problems.push_back(problem);
  if (faults.failures() > 0) {
    problems.push_back(std::to_string(faults.failures()) + " fault(s) the stand-in did not take");
  }
  report.problems = problems;
  printReport(report, out);
  // 0 when no check found a problem, 1 otherwise.
  return report.problems.empty() ? 0 : 1;
}

}  // namespace soak
