/*
 * Collects soak-run statistics from many threads behind one mutex. Each recording method locks,
 * then bumps a counter or appends to the shared Figures. figures() returns a copy with the
 * latencies sorted, so percentile() can read ranks from it. Only the first 40 problem texts are
 * kept; the rest are counted.
 */
#include "tally.h"

#include <algorithm>
#include <cmath>

namespace soak {
namespace {

// Problems beyond these are counted, not kept.
constexpr std::size_t kKeptProblems = 40;

}  // namespace

void Tally::request(const std::string& path, const std::string& code, Duration latency) {
  std::lock_guard lock(mutex_);
  ++figures_.requestsByPath[path];
  ++figures_.requestsByCode[code];
  // Latencies are stored in arrival order as fractional milliseconds; sorting waits for figures().
  figures_.latenciesMs.push_back(std::chrono::duration<double, std::milli>(latency).count());
}

void Tally::answer(const std::string& code, const std::vector<std::string>& lines) {
  std::string first = lines.empty() ? "(no lines)" : lines.front();
  // Replacing the first four bytes with "<table>" makes answers that name different tables share
  // one key.
  if (tableNamedBy(first)) first = "<table>" + first.substr(4);
  std::lock_guard lock(mutex_);
  ++figures_.answersByCode[code][first];
}

void Tally::problem(const std::string& text) {
  std::lock_guard lock(mutex_);
  ++figures_.problemCount;
  if (figures_.firstProblems.size() < kKeptProblems) figures_.firstProblems.push_back(text);
}

void Tally::problems(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) problem(text);
}

void Tally::order(const std::string& flow, OrderAnswer answer) {
  std::lock_guard lock(mutex_);
  FlowAnswers& answers = figures_.orders[flow];
  switch (answer) {
    case OrderAnswer::kAccepted:
      ++answers.accepted;
      break;
    case OrderAnswer::kDuplicate:
      ++answers.duplicates;
      break;
    case OrderAnswer::kFailed:
      ++answers.failed;
      break;
  }
}

void Tally::temporaryDish(bool accepted) {
  std::lock_guard lock(mutex_);
  // A refused temporary dish is not counted anywhere.
  if (accepted) ++figures_.temporaryDishesAccepted;
}

Tally::Figures Tally::figures() const {
  std::lock_guard lock(mutex_);
  Figures copy = figures_;
  // Only the copy is sorted, so later request() calls keep appending to the unsorted vector in
  // figures_.
  std::sort(copy.latenciesMs.begin(), copy.latenciesMs.end());
  return copy;
}

double percentile(const std::vector<double>& sorted, double share) {
  if (sorted.empty()) return 0;
  // Nearest rank: with 10 values and share 0.95, ceil(9.5) = 10 picks sorted[9]. Share 0 clamps to
  // rank 1, the smallest value.
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace soak
