/*
 * Wraps one keep-alive HTTP client to the control service on loopback and gives the soak's front
 * end three uses of it: waiting until the service listens, posting "/updateBaseData" and posting
 * "/mock". It also builds the base-data JSON that describes the shop's stations and handhelds. The
 * machine numbers made here by machineOf are the same ones the handhelds use, so both sides agree
 * on them.
 */
#include "control_client.h"

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <thread>

namespace soak {
namespace {

// Longer than any request may take: a request waiting behind others for the
// local server is slow, not lost.
constexpr int kReadTimeoutSeconds = 300;

}  // namespace

ControlClient::ControlClient(int port)
    : client_(std::make_unique<httplib::Client>("127.0.0.1", port)) {
  // The connection is kept open across requests, so one thread's calls reuse a single socket
  // rather than reconnecting each time.
  client_->set_read_timeout(kReadTimeoutSeconds, 0);
  client_->set_keep_alive(true);
}

ControlClient::~ControlClient() = default;

bool ControlClient::awaitService(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Polls every 100 ms until the deadline passes, and any HTTP answer at all ends the wait. The
  // last try may overrun the limit by up to one sleep and one request.
  while (std::chrono::steady_clock::now() < deadline) {
    // A path with no route is answered 404 once the service listens.
    if (client_->Get("/soak-ready")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::optional<std::string> ControlClient::updateBaseData(const std::string& body) {
  auto answer = client_->Post("/updateBaseData", body, "application/json");
  // A non-200 status is treated exactly like no answer, so the caller cannot tell the two apart.
  if (!answer || answer->status != 200) return std::nullopt;
  return answer->body;
}

std::optional<std::vector<std::string>> ControlClient::mock(const std::string& body,
                                                            std::string& error) {
  auto answer = client_->Post("/mock", body, "application/json");
  if (!answer) {
    error = "no HTTP answer (" + httplib::to_string(answer.error()) + ")";
    return std::nullopt;
  }
  // Parsing with exceptions off turns malformed text into a discarded value, which is not an
  // object, so it falls into the error branch below.
  const nlohmann::json json = nlohmann::json::parse(answer->body, nullptr, false);
  if (answer->status != 200 || !json.is_object() || !json["data"].is_array()) {
    // Only the first 200 characters of the body are kept, which keeps the error short.
    error = "HTTP " + std::to_string(answer->status) + " " + answer->body.substr(0, 200);
    return std::nullopt;
  }
  std::vector<std::string> lines;
  for (const nlohmann::json& line : json["data"]) {
    // A single non-text element rejects the whole answer, so no partial list is ever returned.
    if (!line.is_string()) {
      error = "an answer line that is not text: " + answer->body.substr(0, 200);
      return std::nullopt;
    }
    lines.push_back(line.get<std::string>());
  }
  return lines;
}

std::string machineOf(int station, int index, int handheldsPerStation) {
  // Numbers run on from 101 across stations. With 3 per station, station 1 index 0 gives 101 and
  // station 3 index 2 gives 101 + 6 + 2 = 109.
  return std::to_string(101 + (station - 1) * handheldsPerStation + index);
}

std::string updateBaseDataBody(int stations, int handheldsPerStation) {
  nlohmann::json baseStations = nlohmann::json::array();
  nlohmann::json machines = nlohmann::json::array();
  for (int station = 1; station <= stations; ++station) {
    // Station n is given port COM(n+2), so station 1 gets COM3.
    baseStations.push_back(
        {{"id", std::to_string(station)}, {"portName", "COM" + std::to_string(station + 2)}});
    for (int i = 0; i < handheldsPerStation; ++i) {
      const std::string machine = machineOf(station, i, handheldsPerStation);
      machines.push_back({{"deviceId", "dev-" + machine},
                          {"baseStationId", std::to_string(station)},
                          {"sn", machine}});
    }
  }
  // The fields are assembled into one object and dumped compactly.
  return nlohmann::json{{"shopName", "好味道"},
                        {"baseStationModel", "WX"},
                        {"baseStationList", baseStations},
                        {"orderingMachineList", machines},
                        {"adminToken", "fyke"}}
      .dump();
}

}  // namespace soak
