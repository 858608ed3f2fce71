// The control service's routes, run on its worker threads. They touch the
// window only through posted messages and the processor only through its
// locked operations.
#include <string>

#include "basedata/export/update_base_data.h"
#include "common/json_fields.h"
#include "common/log.h"
#include "exchange/simulated_request.h"
#include "host/console_routes.h"
#include "host/logged_body.h"
#include "host/tolvane_dlg.h"
#include "platform/process.h"

namespace {

// The body of "/mock": a request type and its data, both texts.
struct MockBody {
  std::string type;
  std::string data;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("data", data);
    f("type", type);
  }
};

// The answer of "/mock": the handheld's lines.
struct MockAnswer {
  std::vector<std::string> data;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("data", data);
  }
};

}  // namespace

void CTolvaneDlg::handleRequest(const httplib::Request& request, httplib::Response& response) {
  // The console's page and state are asked for all the time: only its
  // buttons are logged.
  if (isConsolePath(request.path)) return consoleRoute(request, response);
  writeLog(kLogSuccess, L"HTTP请求，path=%s method=%s body=%s", request.path, request.method,
           loggedBody(request.body));
  if (request.path == "/updateBaseData") return updateBaseDataRoute(request, response);
  if (request.path == "/openDownloadTool") return openDownloadToolRoute(response);
  if (request.path == "/mock") return mockRoute(request, response);
}

// The station software must not hold the tables open while they are
// replaced: it is stopped first and started again afterwards, whatever the
// export's outcome.
void CTolvaneDlg::updateBaseDataRoute(const httplib::Request& request,
                                      httplib::Response& response) {
  platform::endStationSoftware();

  UpdateBaseDataResponse answer;
  UpdateBaseDataRequest body;
  std::string error;
  try {
    if (json_fields::fromJsonText(request.body, body, error)) {
      request_processor_.updateBaseData(body, answer);
    } else {
      answer.errorMsg = "参数解析异常";
    }
  } catch (const std::exception&) {
    answer.errorMsg = "参数解析异常";
  }
  std::string text;
  if (!json_fields::toJsonText(answer, text, error))
    text = "{\"data\":[],\"errorMsg\":\"参数解析异常\",\"success\":false}";
  response.set_content(text, "application/json");
  writeLog(kLogSuccess, L"HTTP结果：%s", text);

  platform::postMessage(handle(), WM_COMMAND, kCmdStartStationSoftware, 0);
}

void CTolvaneDlg::openDownloadToolRoute(httplib::Response& response) {
  platform::WindowHandle agent = agent_window_;
  if (agent != 0) {
    platform::postMessage(agent, WM_AGENT_NOTIFY, 0, kAgentOpenDownloadWindow);
    response.set_content("{\"success\":true }", "application/json");
  } else {
    response.set_content("{\"success\":false,\"errorMsg\":\"工具尚未启动\"}", "application/json");
  }
}

// Station requests and other simulated requests share the processor and,
// for the second, T9.TXT and R9.TXT: the whole run holds the processor's
// lock, so each caller gets its own answer.
void CTolvaneDlg::mockRoute(const httplib::Request& request, httplib::Response& response) {
  MockAnswer answer;
  MockBody body;
  std::string error;
  try {
    if (!json_fields::fromJsonText(request.body, body, error)) throw std::invalid_argument(error);
    auto guard = request_processor_.lock();
    answer.data = runSimulatedRequest(
        body.type, body.data, [this](int station) { return request_processor_.process(station); });
  } catch (const std::exception&) {
    answer.data.push_back("mock参数解析异常");
    writeLog(kLogError, L"mock参数解析异常");
  }
  std::string text;
  if (!json_fields::toJsonText(answer, text, error)) text = "{\"data\":[\"mock参数解析异常\"]}";
  response.set_content(text, "application/json");
}
