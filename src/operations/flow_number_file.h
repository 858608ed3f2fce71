#ifndef TOLVANE_OPERATIONS_FLOW_NUMBER_FILE_H_
#define TOLVANE_OPERATIONS_FLOW_NUMBER_FILE_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

// The journal the flow-number filter survives a restart in, beside the
// catalogue cache (config/flow_numbers.jsonl): one JSON object per line, each
// a change of one flow number, appended as it happens (an append costs far
// less than replacing a file, and an order makes two changes).
//
//   {"flowNumber":"00000042","madeAt":1767261600000,"state":"inFlight"}
//   {"flowNumber":"00000042","madeAt":1767261601000,"state":"placed"}
//
// Compacting replaces the whole file (temporary file, then rename) with one
// line per entry still wanted, so that it never grows without bound.

struct FlowNumberEntry {
  std::string flowNumber;
  std::int64_t madeAt = 0;  // milliseconds since 1970 on the system clock
  std::string state;

  static constexpr const char* kInFlight = "inFlight";  // sent, outcome not yet known
  static constexpr const char* kPlaced = "placed";      // accepted, or may have been
  static constexpr const char* kDropped = "dropped";    // free again

  template <class Fields>
  void jsonFields(Fields& f) {
    f("flowNumber", flowNumber);
    f("madeAt", madeAt);
    f("state", state);
  }
};

// The last change of each flow number that was not dropped, by flow number.
using FlowNumberEntries = std::map<std::string, FlowNumberEntry>;

class FlowNumberJournal {
 public:
  explicit FlowNumberJournal(std::filesystem::path file) : file_(std::move(file)) {}

  const std::filesystem::path& file() const { return file_; }

  // Replays the file into `entries`. A last line without its line end is an
  // append that the program's end cut short, and is passed over. False, with
  // what went wrong in `error`, when the file is missing or a line is not a
  // change; `entries` is then left as it was.
  bool read(FlowNumberEntries& entries, std::string& error) const;

  // Replaces the file with one line per entry, creating its folder if
  // needed, and appends to it from then on. False when it could not be
  // replaced.
  bool compact(const FlowNumberEntries& entries);

  // Appends one change, written through before it returns. False when it
  // could not be written.
  bool append(const FlowNumberEntry& change);

  // Changes appended since the last compaction.
  std::size_t appended() const { return appended_; }

 private:
  std::filesystem::path file_;
  std::ofstream out_;  // open for appending after a compaction
  std::size_t appended_ = 0;
};

#endif  // TOLVANE_OPERATIONS_FLOW_NUMBER_FILE_H_
