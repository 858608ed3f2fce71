#ifndef TOLVANE_SIM_SOAK_TALLY_H_
#define TOLVANE_SIM_SOAK_TALLY_H_

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "answer_texts.h"

namespace soak {

// How the proxy answered the requests of one order's flow number.
struct FlowAnswers {
  int accepted = 0;
  int duplicates = 0;  // refused as a repeat of an order that may be placed
  int failed = 0;
};

// Everything the soak's requests came to, gathered from the threads that
// made them. Thread-safe.
class Tally {
 public:
  using Duration = std::chrono::steady_clock::duration;

  // One request and its round trip; `path` is "station" or "mock".
  void request(const std::string& path, const std::string& code, Duration latency);
  // The first answer line a request of type `code` got (a table it names
  // put as "<table>"), to show what the mix came to.
  void answer(const std::string& code, const std::vector<std::string>& lines);
  // What is wrong with a request or its answer, or with anything else the
  // soak watched.
  void problem(const std::string& text);
  void problems(const std::vector<std::string>& texts);
  // The answer to an order with a flow number, and to a temporary dish.
  void order(const std::string& flow, OrderAnswer answer);
  void temporaryDish(bool accepted);

  struct Figures {
    std::map<std::string, std::uint64_t> requestsByPath;
    std::map<std::string, std::uint64_t> requestsByCode;
    std::map<std::string, std::map<std::string, std::uint64_t>> answersByCode;
    std::vector<double> latenciesMs;  // sorted
    std::uint64_t problemCount = 0;
    std::vector<std::string> firstProblems;
    std::map<std::string, FlowAnswers> orders;  // by flow number
    std::uint64_t temporaryDishesAccepted = 0;
  };
  Figures figures() const;

 private:
  mutable std::mutex mutex_;
  Figures figures_;
};

// The value below which `share` (0 to 1) of the sorted `values` lie.
double percentile(const std::vector<double>& sorted, double share);

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_TALLY_H_
