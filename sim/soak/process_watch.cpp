/*
 * Samples a process's memory, threads and open files from /proc, and judges a series of those
 * samples for growth. sampleProcess reads VmRSS and Threads from the status file and counts the
 * entries of the fd folder. judgeFlatness keeps the samples taken after warm-up and compares their
 * first third with their last. It writes both the figures and a coarse series over the whole run.
 */
#include "process_watch.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace soak {
namespace {

constexpr long long kMemoryWanderKiB = 6 * 1024;
constexpr int kOpenFilesWander = 4;
// A control connection's thread ends as the next one starts: a sample can
// catch both.
constexpr int kThreadsWander = 1;

// The number after "<name>:" in a /proc status file.
std::optional<long long> statusValue(const std::string& status, const std::string& name) {
  // The leading newline makes the name match only at the start of a line. sampleProcess puts a
  // newline before the first line so that line can match too.
  const std::size_t at = status.find("\n" + name + ":");
  if (at == std::string::npos) return std::nullopt;
  // Skips the newline, the name and the colon. atoll then skips the blanks and stops at the unit,
  // so "\nVmRSS:\t 12345 kB" gives 12345.
  return std::atoll(status.c_str() + at + name.size() + 2);
}

// The middle value of a part of the samples: memory wanders with what the
// proxy holds at the moment (the log lines it keeps for its window are as
// long as the answers it logged), so a part is judged by its middle.
long long middleMemory(const std::vector<ProcessSample>& samples, std::size_t from,
                       std::size_t to) {
  std::vector<long long> values;
  for (std::size_t i = from; i < to; ++i) values.push_back(samples[i].rssKiB);
  // The range must not be empty. For an even count this takes the upper middle, so four values
  // give the third smallest.
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

template <class Value>
Value highest(const std::vector<ProcessSample>& samples, std::size_t from, std::size_t to,
              Value ProcessSample::*member) {
  // Starts from the first sample of the range, so the range must not be empty.
  Value top = samples[from].*member;
  for (std::size_t i = from; i < to; ++i) top = std::max(top, samples[i].*member);
  return top;
}

std::string format(const char* pattern, double a, double b) {
  char text[160];
  // Text longer than the buffer is cut off. Callers pass int figures, which arrive here as
  // doubles, hence their %.0f.
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

}  // namespace

std::optional<ProcessSample> sampleProcess(std::uint32_t pid, double atSeconds) {
  const std::filesystem::path folder = std::filesystem::path("/proc") / std::to_string(pid);
  std::ifstream in(folder / "status");
  if (!in) return std::nullopt;
  const std::string status =
      "\n" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const std::optional<long long> rss = statusValue(status, "VmRSS");
  const std::optional<long long> threads = statusValue(status, "Threads");
  if (!rss || !threads) return std::nullopt;
  ProcessSample sample{atSeconds, *rss, static_cast<int>(*threads), 0};
  std::error_code error;
  // Each entry of fd is one open descriptor. An error while listing voids the whole sample rather
  // than leaving a low count.
  for (auto it = std::filesystem::directory_iterator(folder / "fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    ++sample.openFiles;
  }
  if (error) return std::nullopt;
  return sample;
}

Flatness judgeFlatness(const std::vector<ProcessSample>& samples, double warmUpSeconds) {
  Flatness flatness;
  std::vector<ProcessSample> warm;
  std::copy_if(samples.begin(), samples.end(), std::back_inserter(warm),
               [&](const ProcessSample& s) { return s.atSeconds >= warmUpSeconds; });
  // At least six samples are needed so each third holds two or more. With fewer, only the problem
  // is written and no figures.
  if (warm.size() < 6) {
    flatness.problems.push_back("too few samples of the proxy after warm-up (" +
                                std::to_string(warm.size()) + ")");
    return flatness;
  }
  // With 20 warm samples, third is 6 and last is 14. Samples 0 to 5 are then held against 14 to
  // 19, and the middle 8 go unused.
  const std::size_t third = warm.size() / 3;
  const std::size_t last = warm.size() - third;
  const long long rssBefore = middleMemory(warm, 0, third);
  const long long rssAfter = middleMemory(warm, last, warm.size());
  const int threadsBefore = highest(warm, 0, third, &ProcessSample::threads);
  const int threadsAfter = highest(warm, last, warm.size(), &ProcessSample::threads);
  const int filesBefore = highest(warm, 0, third, &ProcessSample::openFiles);
  const int filesAfter = highest(warm, last, warm.size(), &ProcessSample::openFiles);

  flatness.lines.push_back(
      format("memory (RSS, middle): %.1f MiB after warm-up, %.1f MiB at the end",
             static_cast<double>(rssBefore) / 1024, static_cast<double>(rssAfter) / 1024));
  flatness.lines.push_back(format("threads (highest): %.0f after warm-up, %.0f at the end",
                                  threadsBefore, threadsAfter));
  flatness.lines.push_back(
      format("open files (highest): %.0f after warm-up, %.0f at the end", filesBefore, filesAfter));
  // Each series runs over all samples, warm-up included, at about a dozen points. For example, 100
  // samples give a step of 8.
  const std::size_t step = std::max<std::size_t>(1, samples.size() / 12);
  auto series = [&](const char* title, auto value) {
    std::string line = title;
    for (std::size_t i = 0; i < samples.size(); i += step) {
      line += format(" %.0fs %.1f", samples[i].atSeconds, value(samples[i]));
    }
    flatness.lines.push_back(line);
  };
  series("memory (RSS) through the load, MiB:",
         [](const ProcessSample& s) { return static_cast<double>(s.rssKiB) / 1024; });
  series("threads through the load:",
         [](const ProcessSample& s) { return static_cast<double>(s.threads); });
  series("open files through the load:",
         [](const ProcessSample& s) { return static_cast<double>(s.openFiles); });
  // Memory may grow by the larger of 6 MiB and a tenth of its start. From 100 MiB (102400 KiB), it
  // may reach 110 MiB before this counts as growth.
  if (rssAfter - rssBefore > std::max(kMemoryWanderKiB, rssBefore / 10)) {
    flatness.problems.push_back("the proxy's memory grew after warm-up");
  }
  if (threadsAfter > threadsBefore + kThreadsWander)
    flatness.problems.push_back("the proxy's threads grew");
  if (filesAfter > filesBefore + kOpenFilesWander) {
    flatness.problems.push_back("the proxy's open files grew");
  }
  return flatness;
}

}  // namespace soak
