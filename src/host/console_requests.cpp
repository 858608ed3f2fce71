// The technician's console's routes, run on the control service's threads.
// Like the other routes they reach the window only through posted messages
// and read only what is safe to read from any thread: the log list, the
// processor's recorded activity, the catalogue cache and the registry.
#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "common/json_fields.h"
#include "common/log.h"
#include "common/text.h"
#include "control/console_page.h"
#include "control/local_caller.h"
#include "exchange/txt_file.h"
#include "host/console_routes.h"
#include "host/logged_body.h"
#include "host/tolvane_app.h"
#include "host/tolvane_dlg.h"
#include "platform/registry.h"

namespace {

// The window's buttons that the console has, by command id.
constexpr std::array<int, 4> kConsoleCommands = {
    CTolvaneDlg::kCmdSyncBaseData, CTolvaneDlg::kCmdStartStationSoftware,
    CTolvaneDlg::kCmdOpenDownloadWindow, CTolvaneDlg::kCmdClearLog};

// Every route of the console with its method; the one list that both
// registers them and recognises them.
util::WebServer::Routes consoleRoutes() {
  util::WebServer::Routes routes = {{util::kConsolePagePath, "GET"},
                                    {util::kConsoleStatePath, "GET"},
                                    {util::kConsoleEventsPath, "GET"}};
  for (int command : kConsoleCommands) {
    routes.emplace(std::string(util::kConsoleCommandPath) + std::to_string(command), "POST");
  }
  return routes;
}

// Texts from the log and the station files are converted already; should
// one still hold a byte that is not UTF-8, it is replaced, not the page lost.
std::string jsonText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct CatalogueCounts {
  std::size_t tables = 0, categories = 0, dishes = 0, setMeals = 0, cookingMethods = 0, reasons = 0;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("categories", categories);
    f("cookingMethods", cookingMethods);
    f("dishes", dishes);
    f("reasons", reasons);
    f("setMeals", setMeals);
    f("tables", tables);
  }
};

struct LocalServerState {
  std::string address;  // empty before the first request
  std::string deviceId;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("address", address);
    f("deviceId", deviceId);
  }
};

struct StationSoftwareState {
  std::string program;     // what command 1008 starts
  bool announced = false;  // its window is known
  bool awaiting = false;   // started, its window not yet announced

  template <class Fields>
  void jsonFields(Fields& f) {
    f("announced", announced);
    f("awaiting", awaiting);
    f("program", program);
  }
};

struct ConsoleState {
  std::string version;
  std::string startTime;
  std::string controlAddress;
  std::string txtFolder;
  LocalServerState localServer;
  StationSoftwareState stationSoftware;
  std::vector<StationRequestRecord> stations;
  std::vector<SignedInMachine> signIns;
  CatalogueCounts catalogue;
  nlohmann::json lastExport;  // an ExportRecord, or null before the first
  std::size_t streamClients = 0;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("catalogue", catalogue);
    f("controlAddress", controlAddress);
    f("lastExport", lastExport);
    f("localServer", localServer);
    f("signIns", signIns);
    f("startTime", startTime);
    f("stationSoftware", stationSoftware);
    f("stations", stations);
    f("streamClients", streamClients);
    f("txtFolder", txtFolder);
    f("version", version);
  }
};

CatalogueCounts countsOf(const CatalogueCache& cache) {
  CatalogueCounts counts;
  counts.tables = cache.size<TableInfoDTO>();
  counts.categories = cache.size<CookbookContentDTO>();
  // A set meal is kept as a dish record under its own code and as its rule.
  counts.setMeals = cache.size<ComboDishRule>();
  const std::size_t dish_records = cache.size<DishInfoDTO>();
  counts.dishes = dish_records > counts.setMeals ? dish_records - counts.setMeals : 0;
  counts.cookingMethods = cache.size<CookingMethodStockDTO>();
  counts.reasons = cache.size<LSTcpReasonConfigResponseDTO>();
  return counts;
}

}  // namespace

void addConsoleRoutes(util::WebServer::Routes& routes) {
  routes.merge(consoleRoutes());
}

bool isConsolePath(const std::string& path) {
  static const util::WebServer::Routes routes = consoleRoutes();
  return routes.count(path) != 0;
}

util::EventFeed::Event logLineEvent(const LogEntries::Entry& entry) {
  return util::EventFeed::event("line", jsonText({{"message", wideToUtf8(entry.message)},
                                                  {"tag", wideToUtf8(entry.tag)},
                                                  {"time", wideToUtf8(entry.time)}}));
}

util::EventFeed::Event logClearedEvent() {
  return util::EventFeed::event("clear", "{}");
}

void CTolvaneDlg::consoleRoute(const httplib::Request& request, httplib::Response& response) {
  // A page of another origin may send requests here (a form's POST, an
  // EventSource) even though it cannot read the answers: it gets nothing.
  const std::string* origin =
      request.has_header("Origin") ? &request.headers.find("Origin")->second : nullptr;
  if (!util::isOwnOrigin(request.get_header_value("Host"), origin)) {
    response.status = 403;
    return;
  }
  if (request.method == "POST") {
    writeLog(kLogSuccess, L"HTTP请求，path=%s method=%s body=%s", request.path, request.method,
             loggedBody(request.body));
    const int command = std::stoi(request.path.substr(util::kConsoleCommandPath.size()));
    platform::postMessage(handle(), WM_COMMAND, command, 0);
    response.set_content("{\"success\":true}", "application/json");
    return;
  }
  if (request.path == util::kConsolePagePath) return util::serveConsolePage(response);
  if (request.path == util::kConsoleEventsPath) return consoleEventsRoute(response);
  response.set_header("Cache-Control", "no-store");
  response.set_content(consoleState(), "application/json");
}

// The stream starts with the log list as it is: taken with the subscription
// under the list's lock, so that no line is missed or sent twice.
void CTolvaneDlg::consoleEventsRoute(httplib::Response& response) {
  std::shared_ptr<util::EventFeed::Subscription> subscription;
  {
    std::lock_guard lock(log_list_mutex_);
    std::vector<util::EventFeed::Event> backlog = {logClearedEvent()};
    for (const LogEntries::Entry& entry : log_entries_.snapshot()) {
      backlog.push_back(logLineEvent(entry));
    }
    subscription = log_feed_.subscribe(backlog);
  }
  log_feed_.serve(std::move(subscription), response);
}

std::string CTolvaneDlg::consoleState() {
  ActivitySnapshot activity = request_processor_.activity().snapshot();
  ConsoleState state;
  state.version = wideToUtf8(TolvaneApp::kVersion);
  state.startTime = start_time_;
  state.controlAddress = control_address_;
  state.txtFolder = pathToUtf8(txtFolder());
  state.localServer.address = activity.masterAddress;
  state.localServer.deviceId =
      activity.deviceId.empty()
          ? platform::readRegistryValue(platform::kInstallationKey, "deviceId")
          : activity.deviceId;
  state.stationSoftware.program = stationSoftwareProgram();
  state.stationSoftware.announced = agent_window_ != 0;
  state.stationSoftware.awaiting = awaiting_agent_handle_;
  state.stations = std::move(activity.stations);
  state.signIns = std::move(activity.signIns);
  state.catalogue = countsOf(request_processor_.cache());
  if (activity.lastExport) state.lastExport = json_fields::toJson(*activity.lastExport);
  state.streamClients = log_feed_.clientCount();
  return jsonText(json_fields::toJson(state));
}
