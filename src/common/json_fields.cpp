#include "common/json_fields.h"

namespace json_fields::detail {

// The numbers are those of the JSON library's own errors of the same kind, so
// that a log shows one family of messages.
bool typeMismatch(const nlohmann::json& value, const char* wanted, Failure& failure) {
  failure.message = std::string("[json.exception.type_error.302] type must be ") + wanted +
                    ", but is " + value.type_name();
  return false;
}

bool outOfRange(const nlohmann::json& value, Failure& failure) {
  failure.message = "[json.exception.out_of_range.406] number " + value.dump() + " does not fit";
  return false;
}

std::string describe(const Failure& failure) {
  if (failure.path.empty()) return failure.message;
  // Same place as the library's diagnostics put the path: after the id.
  std::size_t id_end = failure.message.find("] ");
  if (id_end == std::string::npos) return "(" + failure.path + ") " + failure.message;
  return failure.message.substr(0, id_end + 2) + "(" + failure.path + ") " +
         failure.message.substr(id_end + 2);
}

}  // namespace json_fields::detail
