#include "common/json_fields.h"

namespace json_fields {
namespace {

// Whether the arrays and objects of `text` nest no deeper than `limit`. The
// brackets inside strings do not count. Text that is not JSON may be
// miscounted past its first fault, where the parser stops anyway.
bool nestsWithin(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace

// The nesting is checked before parsing: the parser itself does not recurse,
// but the document it builds would be walked recursively later.
bool parseJson(std::string_view text, nlohmann::json& document, std::string& error) {
  if (!nestsWithin(text, kMaxJsonDepth)) {
    error = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }
  try {
    document = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
}

}  // namespace json_fields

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
