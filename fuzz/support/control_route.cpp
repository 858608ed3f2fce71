#include "support/control_route.h"

#include <httplib.h>

#include "host/tolvane_dlg.h"
#include "support/fuzz_support.h"

nlohmann::json postToRoute(const std::string& path, std::string_view body) {
  // Kept to the end of the process, and not destroyed at its exit: nothing of
  // it is worth the order of static destruction.
  static CTolvaneDlg* const window = new CTolvaneDlg;
  httplib::Request request;
  request.method = "POST";
  request.path = path;
  request.body = std::string(body);
  httplib::Response response;
  window->handleRequest(request, response);
  nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
  expect(answer.is_object(), "a route answers with a JSON object");
  return answer;
}
