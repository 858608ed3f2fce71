#ifndef TOLVANE_SIM_SOAK_PROCESS_WATCH_H_
#define TOLVANE_SIM_SOAK_PROCESS_WATCH_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace soak {

// A process's resources at one moment, as /proc tells them.
struct ProcessSample {
  double atSeconds = 0;  // since the load began
  long long rssKiB = 0;
  int threads = 0;
  int openFiles = 0;
};

// Nothing when /proc/<pid> cannot be read (the process is gone, or the
// system has no /proc).
std::optional<ProcessSample> sampleProcess(std::uint32_t pid, double atSeconds);

// Whether memory, threads and open files stayed flat once warmed up: the
// samples from `warmUpSeconds` on are cut in thirds, and the last third may
// exceed the first by no more than what a process that leaks nothing
// wanders: memory, by the middle value of each, 6 MiB or a tenth, whichever
// is more; threads, by the highest, by one, for a connection being replaced;
// open files, by the highest, a few, for connections under way.
struct Flatness {
  std::vector<std::string> lines;     // the figures, one resource a line
  std::vector<std::string> problems;  // what grew
};
Flatness judgeFlatness(const std::vector<ProcessSample>& samples, double warmUpSeconds);

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_PROCESS_WATCH_H_
