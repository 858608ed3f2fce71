#ifndef TOLVANE_OPERATIONS_FLOW_NUMBER_FILE_H_
#define TOLVANE_OPERATIONS_FLOW_NUMBER_FILE_H_

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

// The file the flow-number filter survives a restart in, beside the
// catalogue cache (config/flow_numbers.json): one JSON object from flow
// number to its entry, written compactly and whole (temporary file, then
// rename), so that a crash leaves the old content or the new.
//
//   {"00000042":{"madeAt":1767261600000,"state":"placed"}}

struct FlowNumberEntry {
  std::int64_t madeAt = 0;  // milliseconds since 1970 on the system clock
  std::string state;        // kInFlight or kPlaced

  static constexpr const char* kInFlight = "inFlight";  // sent, outcome not yet known
  static constexpr const char* kPlaced = "placed";      // accepted, or may have been

  template <class Fields>
  void jsonFields(Fields& f) {
    f("madeAt", madeAt);
    f("state", state);
  }
};

using FlowNumberEntries = std::map<std::string, FlowNumberEntry>;

// False, with what went wrong in `error`, when the file is missing or is not
// such an object; `entries` is then left as it was.
bool readFlowNumberFile(const std::filesystem::path& file, FlowNumberEntries& entries,
                        std::string& error);

// Creates the folder if needed. False when the file could not be replaced.
bool writeFlowNumberFile(const std::filesystem::path& file, const FlowNumberEntries& entries);

#endif  // TOLVANE_OPERATIONS_FLOW_NUMBER_FILE_H_
