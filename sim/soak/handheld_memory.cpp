/*
 * Keeps a handheld's state between requests by matching whole answer lines against known answer
 * texts. From them it tracks whether a waiter is signed in, up to four tables the waiter works on,
 * and whether the last order is due to go out again.
 */
#include "handheld_memory.h"

#include <algorithm>

#include "answer_texts.h"

namespace soak {
namespace {

// A waiter keeps a few tables at a time.
constexpr std::size_t kTablesKept = 4;

// The match is of a whole line, not a substring.
bool has(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

}  // namespace

const std::string& HandheldMemory::anyTable(Random& random) const {
  // The && binds before ?:, so with no tables kept no chance is drawn and a shop table is always
  // picked. Otherwise a kept table is picked 80% of the time.
  return !tables_.empty() && chance(random, 0.8) ? anyOf(random, tables_)
                                                 : anyOf(random, tableCodes());
}

void HandheldMemory::tableAnswered(const PlannedRequest& request,
                                   const std::vector<std::string>& lines) {
  auto forget = [&](const std::string& table) { std::erase(tables_, table); };
  // Reopening a kept table moves it to the end. A fifth distinct open drops the oldest,
  // tables_[0].
  if (request.code == "KT" && has(lines, request.table + " 台开台正常！")) {
    forget(request.table);
    tables_.push_back(request.table);
    if (tables_.size() > kTablesKept) tables_.erase(tables_.begin());
  } else if (request.code == "HT" && has(lines, "换台成功！")) {
    forget(request.table);
    tables_.push_back(request.target);
  } else if ((request.code == "BT" && has(lines, "并台成功！")) || has(lines, "尚未开台")) {
    forget(request.table);
  }
}

PlannedRequest HandheldMemory::repeat() {
  // Clearing the flag means each decision yields exactly one repeat.
  repeat_due_ = false;
  PlannedRequest again = last_order_;
  again.repeated = true;
  return again;
}

void HandheldMemory::answered(const PlannedRequest& request, const std::vector<std::string>& lines,
                              Random& random) {
  tableAnswered(request, lines);
  // The not-signed-in text always wins. For a sign-in, a first line starting "1 " counts only when
  // it is not the signed-out text, which also starts that way.
  if (has(lines, kNotSignedInText)) {
    signed_in_ = false;
  } else if (request.code == "DL") {
    // A sign-out is answered with a status of 1 as well.
    signed_in_ =
        !lines.empty() && lines.front().rfind("1 ", 0) == 0 && lines.front() != kSignedOutText;
  }
  // Only orders with a flow number change repeat_due_. Other answers leave it as it was.
  if (request.code != "DC" || request.flow.empty()) return;
  const OrderAnswer answer = orderAnswerOf(lines);
  // An accepted order is repeated 10% of the time. A failed one is repeated 50% of the time, or
  // 20% if it was itself a repeat. Any other outcome, such as a duplicate refusal, is never
  // repeated.
  const double again = answer == OrderAnswer::kAccepted ? 0.1
                       : answer == OrderAnswer::kFailed ? (request.repeated ? 0.2 : 0.5)
                                                        : 0.0;
  repeat_due_ = chance(random, again);
}

}  // namespace soak
