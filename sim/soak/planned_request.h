#ifndef TOLVANE_SIM_SOAK_PLANNED_REQUEST_H_
#define TOLVANE_SIM_SOAK_PLANNED_REQUEST_H_

#include <atomic>
#include <string>

namespace soak {

// One request a handheld (or the front end's "/mock") is about to make, with
// what its answer must show.
struct PlannedRequest {
  std::string code;       // "DC", "KJ", ... as the header carries it
  std::string header;     // the answer's header: code in 4 columns, blank, machine
  std::string bytes;      // the request file (station) or the "/mock" body
  std::string table;      // a table code the answer may name; empty: none
  std::string target;     // the table an order moves to or merges into (HT, BT)
  std::string flow;       // an order's flow number (DC only)
  bool repeated = false;  // sent before, as a failing radio link repeats it
};

// Flow numbers for the orders of every handheld and of "/mock", none given
// twice except on purpose (a repeat). Thread-safe.
class FlowNumbers {
 public:
  std::string take();

 private:
  std::atomic<long long> next_{10000001};
};

// "KT" and "007" make "KT   007": the header of a request and of its answer.
std::string headerOf(const std::string& code, const std::string& machine);

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_PLANNED_REQUEST_H_
