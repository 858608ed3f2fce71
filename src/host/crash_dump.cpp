/*
 * Writes a dump of a fatal fault into a Dump folder beside the program, named by program and local
 * time. installCrashHandler hands writeCrashDump to the platform's crash callback. writeCrashDump
 * derives the folder and base name and calls writeCrashDumpInto, which creates the folder, deletes
 * an old dump, then writes the new one.
 */
#include "host/crash_dump.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/text.h"

namespace {

constexpr std::size_t kDumpsKept = 5;

bool isDumpFile(const std::filesystem::directory_entry& entry) {
  std::error_code ec;
  if (entry.is_directory(ec)) return false;
  return endsWithIgnoringCase(pathToUtf8(entry.path().filename()), ".dmp");
}

// One dump leaves per crash, so the folder settles at five.
void pruneDumps(const std::filesystem::path& folder) {
  std::error_code ec;
  std::vector<std::filesystem::path> dumps;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (isDumpFile(entry)) dumps.push_back(entry.path());
  }
  if (dumps.size() < kDumpsKept) return;
  // Fields are zero-padded, so for one base name the byte order of names is their time order:
  // month 09 sorts before 10.
  auto oldest = std::min_element(dumps.begin(), dumps.end(), [](const auto& a, const auto& b) {
    return a.native() < b.native();
  });
  std::filesystem::remove(*oldest, ec);
}

}  // namespace

void installCrashHandler() {
  platform::installCrashCallback(writeCrashDump);
}

void removeCrashHandler() {
  platform::uninstallCrashCallback();
}

bool writeCrashDumpInto(const std::filesystem::path& folder, const std::string& base_name,
                        const platform::LocalTime& t, const platform::CrashInfo& crash) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  pruneDumps(folder);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d-%02d-%02d.dmp", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return platform::writeDump(folder / utf8ToPath(base_name + stamp), crash);
}

void writeCrashDump(const platform::CrashInfo& crash) {
  std::filesystem::path program = platform::programPath();
  std::string name = pathToUtf8(program.filename());
  // With no dot, find gives npos and substr keeps the whole name; for "a.b.exe" the base is "a".
  writeCrashDumpInto(program.parent_path() / "Dump", name.substr(0, name.find('.')),
                     platform::toLocalTime(std::chrono::system_clock::now()), crash);
}
