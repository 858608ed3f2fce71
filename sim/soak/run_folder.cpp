/*
 * Lays out a fresh run folder for the proxy and writes its registry file. prepareRunFolder empties
 * an earlier run's folder only if it carries the marker, then recreates it with a TXT folder. It
 * copies in the proxy and this program, then writes the soak shop. Each step stops at the first
 * failure, leaving a message in `error`.
 */
#include "run_folder.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/program.h"
#include "soak_shop.h"

namespace soak {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMarker = ".soak-run";

// Returns false so that a caller can end with return fail(...). A set error code adds its message
// to the text.
bool fail(std::string& error, const std::string& message, const std::error_code& code = {}) {
  error = code ? message + ": " + code.message() : message;
  return false;
}

}  // namespace

fs::path builtProgram(const fs::path& built, const std::string& name) {
  return built / (name + std::string(platform::kExecutableSuffix));
}

bool prepareRunFolder(const fs::path& run, const fs::path& built, std::string& error) {
  std::error_code code;
  if (fs::exists(run, code)) {
    // Without the marker, an existing folder is never removed.
    if (!fs::exists(run / kMarker, code)) {
      return fail(error, run.string() + " exists and is not a soak's run folder; not touching it");
    }
    fs::remove_all(run, code);
    if (code) return fail(error, "cannot empty " + run.string(), code);
  }
  fs::create_directories(run / "TXT", code);
  if (code) return fail(error, "cannot create " + run.string(), code);
  // The marker is written at once, so the next run may empty this folder even if a later step here
  // fails.
  std::ofstream(run / kMarker) << "laid out by the soak driver; emptied by the next run\n";

  const fs::path proxy = builtProgram(built, "tolvane");
  fs::copy_file(proxy, builtProgram(run, "tolvane"), code);
  if (code) return fail(error, "cannot copy " + proxy.string(), code);
  for (const char* name : {"WX.exe", "wxsyx.exe"}) {
    // The running program itself is copied under both station names.
    fs::copy_file(platform::programPath(), run / name, code);
    if (code) return fail(error, std::string("cannot lay out ") + name, code);
  }
  return writeSoakShop(built / "localserver-shop.json", run / "soak-shop.json", error);
}

bool writeRunRegistry(const fs::path& run, int localServerPort, int httpPort, std::string& error) {
  const nlohmann::json registry = {{"Software\\WOW6432Node\\orvek\\tymo",
                                    {{"deviceId", "dev-0001"},
                                     {"isMaster", "true"},
                                     {"enableWX", "true"},
                                     {"wxModel", "WX.exe"}}},
                                   {"Software\\WOW6432Node\\orvek\\tymo\\tolvane",
                                    {{"localServerPort", std::to_string(localServerPort)},
                                     {"httpPort", std::to_string(httpPort)}}}};
  // close() comes before the check so that a failed flush also counts as a failure.
  std::ofstream out(run / "registry.json", std::ios::binary | std::ios::trunc);
  out << registry.dump(2);
  out.close();
  if (!out) return fail(error, "cannot write the run's registry");
  return true;
}

}  // namespace soak
