#ifndef TOLVANE_SIM_SOAK_RUN_FOLDER_H_
#define TOLVANE_SIM_SOAK_RUN_FOLDER_H_

#include <filesystem>
#include <string>

namespace soak {

// The soak's run folder, laid out afresh for every run: the proxy with its
// TXT folder, this program beside it under the station software's names
// (WX.exe, wxsyx.exe), and the soak's shop for the local server stand-in.
// Only a folder the soak made (it holds a marker file) is ever emptied.
// False with a message when it cannot be laid out.
bool prepareRunFolder(const std::filesystem::path& run, const std::filesystem::path& built,
                      std::string& error);

// The run's registry: this machine the master, the station software started
// by the proxy, the local server and control service on the given ports.
bool writeRunRegistry(const std::filesystem::path& run, int localServerPort, int httpPort,
                      std::string& error);

// The programs a run needs, beside this one.
std::filesystem::path builtProgram(const std::filesystem::path& built, const std::string& name);

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_RUN_FOLDER_H_
