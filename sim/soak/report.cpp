/*
 * Prints a soak's closing report: request counts and rates, latencies, and how busy the local
 * server was. Then come the order and update checks, the proxy's resources, and last the verdict.
 * Small helpers turn maps of counts into one line each, either in key order or ranked by count.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "load.h"

namespace soak {
namespace {

std::string fixed(double value, int decimals = 1) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Lists the keys in the map's order, each with its count. An empty key is shown as "" and an empty
// map as none.
template <class Map>
std::string listed(const Map& counts) {
  std::string text;
  for (const auto& [name, count] : counts) {
    if (!text.empty()) text += ", ";
    text += (name.empty() ? std::string("\"\"") : name) + " " + std::to_string(count);
  }
  return text.empty() ? "none" : text;
}

// The `shown` most frequent entries of `counts`, then how many others.
std::string mostOften(const std::map<std::string, std::uint64_t>& counts, std::size_t shown) {
  std::vector<std::pair<std::uint64_t, std::string>> ranked;
  for (const auto& [text, count] : counts) ranked.emplace_back(count, text);
  // Puts the highest count first. Equal counts fall in reverse text order, since std::greater
  // compares the whole pair.
  std::sort(ranked.begin(), ranked.end(), std::greater<>());
  std::string text;
  std::uint64_t others = 0;
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    // Entries past the first `shown` are summed. With shown 3 and counts 9, 5, 4, 2, 1, the line
    // ends "others 3".
    if (i >= shown) {
      others += ranked[i].first;
      continue;
    }
    if (!text.empty()) text += ", ";
    text += ranked[i].second + " " + std::to_string(ranked[i].first);
  }
  if (others > 0) text += ", others " + std::to_string(others);
  return text;
}

}  // namespace

void printReport(const SoakReport& report, std::ostream& out) {
  const Tally::Figures& requests = report.requests;
  std::uint64_t total = 0;
  // The total answered is the sum over paths. The rate below divides it by at least one second, so
  // a zero-second run does not divide by zero.
  for (const auto& [path, count] : requests.requestsByPath) total += count;
  out << "soak: " << report.seconds << " s of load, seed " << report.seed << ", "
      << kBaseStations * kHandheldsPerStation << " handhelds on " << kBaseStations
      << " base stations, " << kMockTesters
      << " \"/mock\" testers, a base-data update every 15 s\n";
  out << "requests answered: " << total << " (" << listed(requests.requestsByPath) << ", "
      << fixed(static_cast<double>(total) / std::max(report.seconds, 1)) << " a second)\n";
  out << "  by type: " << listed(requests.requestsByCode) << "\n";
  out << "  what they were answered, most often first (by the first answer line):\n";
  for (const auto& [code, answers] : requests.answersByCode) {
    out << "    " << code << ": " << mostOften(answers, 3) << "\n";
  }
  // The last element of latenciesMs is printed as the maximum, so the list is taken to be in
  // ascending order. An empty list prints 0 as the maximum.
  out << "latency of a request: p50 " << fixed(percentile(requests.latenciesMs, 0.5), 2)
      << " ms, p99 " << fixed(percentile(requests.latenciesMs, 0.99), 2) << " ms, max "
      << fixed(requests.latenciesMs.empty() ? 0 : requests.latenciesMs.back(), 2) << " ms\n";
  // The share is the server's busy time over the proxy's, or 0 when the proxy was never busy. For
  // example, 3 s of 12 s prints 25.0%.
  const double share =
      report.proxyBusySeconds > 0 ? report.serverBusySeconds / report.proxyBusySeconds : 0;
  out << "inside the local server: " << fixed(100 * share) << "% of the time the proxy had work ("
      << fixed(report.serverBusySeconds) << " s of " << fixed(report.proxyBusySeconds) << " s)\n";
  for (const std::string& line : report.acknowledgements) out << line << "\n";

  const OrderCheck& orders = report.orders;
  out << "orders: " << orders.flows << " made, " << orders.accepted
      << " accepted by the proxy; the local server placed " << orders.placed << "\n";
  out << "  placed but answered as failed, the server having withheld its answer after acting: "
      << orders.placedUnanswered << " (" << listed(orders.unansweredByFault) << ")\n";
  out << "  repeats of a flow number refused as possible duplicates: " << orders.repeatsRefused
      << "\n";
  out << "  temporary dishes: " << orders.temporaryAccepted << " accepted, "
      << orders.temporaryPlaced << " placed (" << orders.temporaryUnanswered
      << " with the answer withheld)\n";
  out << "tables settled at the cashier: " << report.tablesSettled << "\n";
  out << "faults switched on: " << listed(report.faultsSwitched) << "\n";
  out << "faults that met a request: " << listed(report.faultsTaken) << "\n";
  out << "base-data updates: " << report.updates.asked << " asked, " << report.updates.answered
      << " answered (errorMsg: " << listed(report.updates.byErrorMsg) << "; "
      << report.updates.withFetchFailed << " with a fetch failed), longest "
      << fixed(report.updates.longestSeconds) << " s\n";
  for (const std::string& line : report.resources.lines) out << "proxy " << line << "\n";
  for (const std::string& line : report.ending) out << line << "\n";

  // PASS requires no problem at all. Otherwise FAIL is printed with the count, then every problem
  // indented.
  if (report.problems.empty()) {
    out << "soak: PASS\n";
    return;
  }
  out << "soak: FAIL, " << report.problems.size() << " check(s) failed:\n";
  for (const std::string& problem : report.problems) out << "  " << problem << "\n";
}

}  // namespace soak
