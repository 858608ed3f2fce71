/*
 * Keeps the flow-number journal. append writes one change and flushes it, and read replays the
 * file into the last state of each number. compact rewrites the file from the entries and reopens
 * it for appending.
 */
#include "operations/flow_number_file.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "common/atomic_file.h"
#include "common/json_fields.h"

namespace {

// One change as a line. Flow numbers are the handheld's bytes; ones that are
// not UTF-8 are written replaced rather than not at all.
std::string lineOf(const FlowNumberEntry& change) {
  // Written as compact JSON with no indent and non-ASCII bytes kept. Invalid UTF-8 is replaced,
  // not thrown.
  return json_fields::toJson(change).dump(-1, ' ', false,
                                          nlohmann::json::error_handler_t::replace) +
         "\n";
}

}  // namespace

bool FlowNumberJournal::read(FlowNumberEntries& entries, std::string& error) const {
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  std::stringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  FlowNumberEntries replayed;
  std::size_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // cut short: never completed
    ++number;
    FlowNumberEntry change;
    if (!json_fields::fromJsonText(std::string_view(text).substr(start, end - start), change,
                                   error)) {
      error = "line " + std::to_string(number) + ": " + error;
      return false;
    }
    // A dropped change removes the number. Any other change overwrites it, so inFlight then placed
    // for 00000042 leaves one placed entry.
    if (change.state == FlowNumberEntry::kDropped) {
      replayed.erase(change.flowNumber);
    } else {
      replayed[change.flowNumber] = change;
    }
    start = end + 1;
  }
  // `entries` is assigned only after every line parsed.
  entries = std::move(replayed);
  return true;
}

bool FlowNumberJournal::compact(const FlowNumberEntries& entries) {
  // Closed first: a file held open cannot be replaced everywhere.
  out_.close();
  appended_ = 0;
  std::string text;
  for (const auto& [flowNumber, entry] : entries) text += lineOf(entry);
  std::error_code ignored;
  std::filesystem::create_directories(file_.parent_path(), ignored);
  const bool written = writeFileAtomically(file_, text);
  // Reopened for appending even when the write failed. The return reports both the write and the
  // reopen.
  out_.open(file_, std::ios::binary | std::ios::app);
  return written && out_.good();
}

bool FlowNumberJournal::append(const FlowNumberEntry& change) {
  if (!out_.is_open()) out_.open(file_, std::ios::binary | std::ios::app);
  // Clears earlier error flags, so one failed write does not make every later append fail.
  out_.clear();
  out_ << lineOf(change);
  out_.flush();
  // Counted even when the write failed.
  ++appended_;
  return out_.good();
}
