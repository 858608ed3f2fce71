#include "host/logged_body.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

void maskString(Json& object, const char* key) {
  auto member = object.find(key);
  if (member != object.end() && member->is_string() &&
      !member->get_ref<const std::string&>().empty()) {
    *member = "***";
  }
}

}  // namespace

std::string loggedBody(std::string_view body) {
  Json document = Json::parse(body, nullptr, false);
  if (document.is_discarded() || !document.is_object()) return std::string(body);
  maskString(document, "adminToken");
  auto type = document.find("type");
  auto data = document.find("data");
  if (type != document.end() && *type == "DL" && data != document.end() && data->is_string()) {
    Json login = Json::parse(data->get_ref<const std::string&>(), nullptr, false);
    if (login.is_object()) {
      maskString(login, "password");
      *data = login.dump(-1, ' ', false, Json::error_handler_t::replace);
    } else {
      *data = "***";  // unreadable sign-in data may still hold the password
    }
  }
  return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}
