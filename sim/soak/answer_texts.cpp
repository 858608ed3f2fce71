/*
 * Checks the response files the proxy writes for handheld requests. Orders are classified by exact
 * answer lines. Every answer is checked for its header, its screen width and any table it names.
 */
#include "answer_texts.h"

#include <algorithm>

#include "common/text.h"

namespace soak {
namespace {

// Width is counted on the text as utf8ToAnsi converts it, not on its UTF-8 bytes.
constexpr std::size_t kScreenBytes = 20;

bool isDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

OrderAnswer orderAnswerOf(const std::vector<std::string>& lines) {
  auto has = [&](const char* text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  };
  // Lines must match the text exactly. Acceptance is tested first, so an answer holding both lines
  // counts as accepted.
  if (has(kOrderAcceptedText)) return OrderAnswer::kAccepted;
  if (has(kDuplicateOrderText)) return OrderAnswer::kDuplicate;
  return OrderAnswer::kFailed;
}

std::optional<std::string> tableNamedBy(const std::string& line) {
  // Four leading digits must be followed at once by a marker: "0005 账单：" and "0005台" give "0005",
  // but "0005台 x" gives nothing.
  if (line.size() < 4 || !isDigits(line.substr(0, 4))) return std::nullopt;
  const std::string rest = line.substr(4);
  for (const char* marker : {" 台开台", " 餐台", " 账单"}) {
    if (rest.rfind(marker, 0) == 0) return line.substr(0, 4);
  }
  if (rest == "台") return line.substr(0, 4);
  return std::nullopt;
}

std::vector<std::string> answerProblems(const PlannedRequest& request,
                                        const std::optional<std::vector<std::string>>& answer) {
  std::vector<std::string> problems;
  const std::string what = request.header + ": ";
  if (request.code == "KJ") {
    if (answer) problems.push_back(what + "a switch-on got an answer file");
    return problems;
  }
  if (!answer || answer->empty()) {
    problems.push_back(what + "no answer file after the acknowledgement");
    return problems;
  }
  if (answer->front() != request.header) {
    problems.push_back(what + "answered under the header \"" + answer->front() + "\"");
  }
  // The header line is exempt from the width and table checks, which start at index 1.
  for (std::size_t i = 1; i < answer->size(); ++i) {
    const std::string& line = (*answer)[i];
    if (utf8ToAnsi(line).size() > kScreenBytes) {
      problems.push_back(what + "line wider than the screen: \"" + line + "\"");
    }
    std::optional<std::string> table = tableNamedBy(line);
    if (table && *table != request.table) {
      problems.push_back(what + "answer for table " + *table + " to a request for table " +
                         request.table);
    }
  }
  return problems;
}

}  // namespace soak
