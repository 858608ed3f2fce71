#include "operations/flow_number_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "common/atomic_file.h"
#include "common/json_fields.h"

bool readFlowNumberFile(const std::filesystem::path& file, FlowNumberEntries& entries,
                        std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  std::stringstream content;
  content << in.rdbuf();
  nlohmann::json document = nlohmann::json::parse(content.str(), nullptr, false);
  if (!document.is_object()) {
    error = "not a JSON object";
    return false;
  }
  FlowNumberEntries read;
  for (auto& [flowNumber, value] : document.items()) {
    FlowNumberEntry entry;
    if (!json_fields::fromJson(std::move(value), entry, error)) {
      error = flowNumber + ": " + error;
      return false;
    }
    read.emplace(flowNumber, std::move(entry));
  }
  entries = std::move(read);
  return true;
}

bool writeFlowNumberFile(const std::filesystem::path& file, const FlowNumberEntries& entries) {
  nlohmann::json document = nlohmann::json::object();
  for (const auto& [flowNumber, entry] : entries) {
    document[flowNumber] = json_fields::toJson(entry);
  }
  std::string text;
  try {
    // Flow numbers are the handheld's bytes; ones that are not UTF-8 are
    // written replaced rather than not at all.
    text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  } catch (const nlohmann::json::exception&) {
    return false;
  }
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  return writeFileAtomically(file, text);
}
