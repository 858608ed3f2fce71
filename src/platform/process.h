#ifndef TOLVANE_PLATFORM_PROCESS_H_
#define TOLVANE_PLATFORM_PROCESS_H_

#include <filesystem>
#include <string>

namespace platform {

// Starts a program with a command line of the form "<program> <arguments>"
// (arguments separated by blanks). The program is looked for in the program
// folder first, then on the search path. It runs detached and is not waited
// for. False when it cannot be started.
bool startProcess(const std::string& command_line);

// Ends the station software before a base-data update. Here: every process
// that startProcess started and that still runs is killed and reaped; nothing
// is ever ended by name.
void endStationSoftware();

// Runs a shell command with no window and waits until it ends. Returns the
// exit status, or -1 when it could not be run.
int runHiddenCommand(const std::string& command);

// Opens a folder in the system's file browser. False when that cannot start.
bool openFolder(const std::filesystem::path& folder);

}  // namespace platform

#endif  // TOLVANE_PLATFORM_PROCESS_H_
