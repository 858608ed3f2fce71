#ifndef TOLVANE_TESTS_TESTING_HEADLESS_BROWSER_H_
#define TOLVANE_TESTS_TESTING_HEADLESS_BROWSER_H_

// Debian's Chromium, headless, driven through its DevTools protocol over a
// pipe: a test opens a page and then, while the page lives, evaluates script
// in it (reads its text, clicks its buttons). Messages are JSON; Chromium
// reads them on its descriptor 3 and writes its own on 4, each ended by a NUL,
// which `tr` turns into a line end for ChildProcess::readLine.
//
// POSIX only: the suites that use it skip on Windows.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "testing/start_child.h"

class HeadlessBrowser {
 public:
  static constexpr const char* kChromium = "/usr/bin/chromium";

  // Starts Chromium on `url` with a fresh profile in `profile`; `flags` are
  // added to the usual ones. Check ready() afterwards.
  HeadlessBrowser(const std::string& url, const std::filesystem::path& profile,
                  const std::vector<std::string>& flags = {}) {
    std::filesystem::remove_all(profile);
    std::string command =
        std::string("exec timeout 300 ") + kChromium +
        " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
        " --disable-background-networking --disable-component-update --disable-sync"
        " --user-data-dir='" +
        profile.string() + "' --remote-debugging-pipe";
    for (const std::string& flag : flags) command += " '" + flag + "'";
    command +=
        " '" + url + "' 3<&0 4>&1 </dev/null >/dev/null 2>/dev/null | stdbuf -o0 tr '\\0' '\\n'";
    platform::ChildProcess::Options options;
    options.program = "/bin/sh";
    options.arguments = {"-c", command};
    browser_ = startChild(options);
    if (!browser_) return;
    nlohmann::json targets = call("Target.getTargets", {});
    for (const nlohmann::json& target : targets.value("targetInfos", nlohmann::json::array())) {
      if (target.value("type", "") != "page") continue;
      nlohmann::json attached =
          call("Target.attachToTarget", {{"targetId", target["targetId"]}, {"flatten", true}});
      session_ = attached.value("sessionId", "");
      break;
    }
    if (session_.empty()) {
      ADD_FAILURE() << "headless Chromium gave no page to attach to";
      return;
    }
    // The page first holds about:blank, complete, until the navigation to
    // `url` commits; script run before then is lost with it.
    loaded_ = waitFor(
                  "location.href !== 'about:blank' && document.readyState === 'complete'",
                  [](const nlohmann::json& done) { return done == true; },
                  std::chrono::seconds(60)) == true;
  }

  ~HeadlessBrowser() {
    if (!browser_) return;
    call("Browser.close", {});
    browser_->wait(std::chrono::seconds(30));
  }
  HeadlessBrowser(const HeadlessBrowser&) = delete;
  HeadlessBrowser& operator=(const HeadlessBrowser&) = delete;

  // Started, and the page (or the browser's error page for it) loaded.
  bool ready() const { return browser_ && !session_.empty() && loaded_; }

  // The value of `expression` in the page, a promise's once it settles; null
  // when it throws or the page is not there yet.
  nlohmann::json evaluate(const std::string& expression) {
    nlohmann::json answer = call(
        "Runtime.evaluate",
        {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}}, session_);
    if (answer.contains("exceptionDetails")) return nullptr;
    return answer.contains("result") ? answer["result"].value("value", nlohmann::json())
                                     : nlohmann::json();
  }

  // Evaluates `expression` until `accept` takes its value or `limit` passes;
  // the last value.
  nlohmann::json waitFor(const std::string& expression,
                         const std::function<bool(const nlohmann::json&)>& accept,
                         std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      nlohmann::json value = evaluate(expression);
      if (accept(value) || std::chrono::steady_clock::now() > deadline) return value;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

 private:
  // One command and its answer's result; events and other answers between
  // are passed over. Empty when Chromium has gone or takes too long.
  nlohmann::json call(const std::string& method, const nlohmann::json& params,
                      const std::string& session = "") {
    nlohmann::json message = {{"id", ++last_id_}, {"method", method}, {"params", params}};
    if (!session.empty()) message["sessionId"] = session;
    if (!browser_->write(message.dump() + '\0')) return {};
    for (;;) {
      std::optional<std::string> line = browser_->readLine(std::chrono::seconds(60));
      if (!line) return {};
      nlohmann::json answer = nlohmann::json::parse(*line, nullptr, false);
      if (answer.is_object() && answer.value("id", 0) == last_id_) {
        return answer.value("result", nlohmann::json::object());
      }
    }
  }

  std::unique_ptr<platform::ChildProcess> browser_;
  std::string session_;
  bool loaded_ = false;
  int last_id_ = 0;
};

#endif  // TOLVANE_TESTS_TESTING_HEADLESS_BROWSER_H_
