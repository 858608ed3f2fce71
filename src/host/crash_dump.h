#ifndef TOLVANE_HOST_CRASH_DUMP_H_
#define TOLVANE_HOST_CRASH_DUMP_H_

#include <filesystem>
#include <string>

#include "platform/crash.h"
#include "platform/program.h"

// Routes a fatal fault of the process to writeCrashDump; the fault then takes
// its course. removeCrashHandler puts back what was there before.
void installCrashHandler();
void removeCrashHandler();

// Writes Dump/<program name up to its first dot><YYYY-MM-DD-HH-MM-SS>.dmp
// beside the program. Before writing, when more than four .dmp files are
// there, the one with the smallest path (the oldest) is deleted, so at most
// five dumps are kept.
void writeCrashDump(const platform::CrashInfo& crash);

// The same into a given folder with a given base name and time.
bool writeCrashDumpInto(const std::filesystem::path& folder, const std::string& base_name,
                        const platform::LocalTime& time, const platform::CrashInfo& crash);

#endif  // TOLVANE_HOST_CRASH_DUMP_H_
