// The control service as the front end's pages meet it: a page loaded in
// headless Chromium calls "/mock" with fetch. A page of a loopback origin gets
// the answer; a page of any other origin is refused by the proxy itself, even
// when its request is one the browser sends without asking first.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "control_service.h"
#include "platform/process.h"
#include "testing/page_server.h"

namespace {

using control_test::ControlService;
using control_test::Json;

constexpr const char* kChromium = "/usr/bin/chromium";

// The page's script: one fetch, whose outcome lands in <pre id="result"> as
// "answer:<json>" or "refused", which is what the test reads back.
std::string pageCalling(int proxy_port, const std::string& content_type) {
  const std::string request = Json{
      {"type", "DL"},
      {"data",
       R"({"deviceId":"1234567890","employeeId":"0001",)"
       R"("password":""})"}}.dump();
  return "<!DOCTYPE html><html><body><pre id=\"result\">pending</pre><script>\n"
         "fetch('http://127.0.0.1:" +
         std::to_string(proxy_port) + "/mock', {method: 'POST', headers: {'Content-Type': '" +
         content_type + "'}, body: " + Json(request).dump() +
         "})\n"
         "  .then(r => r.json())\n"
         "  .then(j => { document.getElementById('result').textContent = 'answer:' + "
         "JSON.stringify(j); })\n"
         "  .catch(() => { document.getElementById('result').textContent = 'refused'; });\n"
         "</script></body></html>";
}

class BrowserPage : public ControlService {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "the browser of these tests is Debian's Chromium";
#endif
    ASSERT_TRUE(std::filesystem::exists(kChromium))
        << kChromium << " is missing; scripts/install-deps installs it";
    ControlService::SetUp();
  }

  // Loads the page headless, lets its script run to the end and returns the
  // text of its result element.
  std::string run(const std::string& url) {
    const std::filesystem::path profile = folder_ / "chromium-profile";
    const std::filesystem::path dom = folder_ / "dom.html";
    // Without the background-networking switches Chromium keeps trying hosts
    // that this machine cannot reach. Virtual time stands still while a
    // fetch is under way, so the budget ends only after the script has.
    const std::string command =
        std::string("timeout 120 ") + kChromium +
        " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
        " --disable-background-networking --disable-component-update --disable-sync"
        " --user-data-dir='" +
        profile.string() + "' --virtual-time-budget=30000 --dump-dom '" + url + "' > '" +
        dom.string() + "' 2>/dev/null";
    EXPECT_EQ(platform::runHiddenCommand(command), 0) << command;
    const std::string html = fileContents(dom);
    const std::string open = "<pre id=\"result\">";
    const std::size_t begin = html.find(open);
    const std::size_t end = html.find("</pre>", begin);
    if (begin == std::string::npos || end == std::string::npos) return html;
    return html.substr(begin + open.size(), end - begin - open.size());
  }
};

TEST_F(BrowserPage, APageOfALoopbackOriginReadsTheHandheldsLines) {
  PageServer page("127.0.0.1", pageCalling(port_, "application/json"));
  ASSERT_GT(page.port(), 0);
  const std::string result = run("http://localhost:" + std::to_string(page.port()) + "/");
  ASSERT_EQ(result.rfind("answer:", 0), 0u) << result;
  EXPECT_EQ(Json::parse(result.substr(7), nullptr, false),
            Json::parse(R"({"data":["DL   001","1 退出成功"]})"));
}

TEST_F(BrowserPage, APageOfAnotherOriginIsRefusedAndNothingRuns) {
  // 127.0.0.2 is a loopback address but not a loopback origin of the
  // service's list: to the proxy this page is a stranger's. A text/plain
  // POST is sent without asking first, so the refusal is the proxy's own.
  PageServer page("127.0.0.2", pageCalling(port_, "text/plain"));
  ASSERT_GT(page.port(), 0);
  EXPECT_EQ(run("http://127.0.0.2:" + std::to_string(page.port()) + "/"), "refused");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "TXT" / "T9.TXT"));
}

}  // namespace
