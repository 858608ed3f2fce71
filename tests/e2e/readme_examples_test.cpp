// The technician's guide's examples, read from README.md as it stands and run
// against the three programs: the control service's curl commands, then the
// station-sim lines it suggests typing first. An example this file has no
// expectation for fails, so that a new one gets checked too.

#include <gtest/gtest.h>

#include <map>

#include "proxy_run.h"

namespace {

using namespace e2e;

// The README's indented code blocks (fenced ones left out), each as its
// lines without the indent; blank lines inside a block are kept.
std::vector<std::vector<std::string>> indentedBlocks(const std::string& text) {
  std::vector<std::vector<std::string>> blocks;
  std::vector<std::string> block;
  bool fenced = false;
  bool afterBlank = true;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("```", 0) == 0) fenced = !fenced;
    const bool blank = line.find_first_not_of(' ') == std::string::npos;
    if (!fenced && line.rfind("    ", 0) == 0 && !blank && (afterBlank || !block.empty())) {
      block.push_back(line.substr(4));
    } else if (blank && !block.empty()) {
      block.emplace_back();
    } else if (!blank && !block.empty()) {
      while (block.back().empty()) block.pop_back();
      blocks.push_back(block);
      block.clear();
    }
    afterBlank = blank;
  }
  if (!block.empty()) blocks.push_back(block);
  return blocks;
}

// A block's shell commands, each as its words, the way the shell splits
// them: comment lines left out, single quotes kept whole across lines, a
// backslash at the end of a line joining it to the next.
std::vector<std::vector<std::string>> shellCommands(const std::vector<std::string>& block) {
  std::string text;
  for (const std::string& line : block) {
    if (line.rfind('#', 0) != 0) text += line + '\n';
  }
  std::vector<std::vector<std::string>> commands(1);
  std::string word;
  bool inWord = false;
  auto endWord = [&] {
    if (inWord) commands.back().push_back(word);
    word.clear();
    inWord = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') {
      const std::size_t close = text.find('\'', i + 1);
      word += text.substr(i + 1, close - i - 1);
      inWord = true;
      i = close;
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
    } else if (c == ' ') {
      endWord();
    } else if (c == '\n') {
      endWord();
      if (!commands.back().empty()) commands.emplace_back();
    } else {
      word += c;
      inWord = true;
    }
  }
  if (commands.back().empty()) commands.pop_back();
  return commands;
}

struct CurlCall {
  std::string method = "GET";
  std::string url;
  std::string contentType;
  std::string body;
};

CurlCall curlCall(const std::vector<std::string>& words) {
  CurlCall call;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const bool hasValue = i + 1 < words.size();
    if (words[i] == "-X" && hasValue) {
      call.method = words[++i];
    } else if (words[i] == "-H" && hasValue) {
      const std::string header = words[++i];
      if (header.rfind("Content-Type: ", 0) == 0) call.contentType = header.substr(14);
    } else if (words[i] == "-d" && hasValue) {
      call.body = words[++i];
    } else {
      call.url = words[i];
    }
  }
  return call;
}

// Where the README's examples reach the control service; the test's proxy
// listens on a port of its own instead.
constexpr const char* kReadmeService = "http://127.0.0.1:1484";

class ReadmeExamples : public ProxyRun {
 protected:
  static std::vector<std::vector<std::string>> readmeBlocks() {
    return indentedBlocks(fileContents(utf8ToPath(TOLVANE_SOURCE_DIR "/README.md")));
  }

  // What station-sim prints for a typed line, up to its answer to an echo
  // typed after it.
  std::vector<std::string> outputOf(const std::string& line) {
    type(line);
    type("echo");
    std::vector<std::string> lines = linesUntil("echo answered");
    if (!lines.empty()) lines.pop_back();
    return lines;
  }
};

TEST_F(ReadmeExamples, TheControlServiceExamplesWorkAsShown) {
  int http = 0;
  const int local_server = startShop(kStationAndDevice, http);
  ASSERT_GT(local_server, 0);
  startProxy();
  ASSERT_GT(stationWindow(), 0);
  httplib::Client client("127.0.0.1", http);
  awaitControlService(client);

  int examples = 0;
  for (const auto& block : readmeBlocks()) {
    for (const auto& words : shellCommands(block)) {
      if (words.front() != "curl") break;
      const CurlCall call = curlCall(words);
      ASSERT_EQ(call.url.rfind(kReadmeService, 0), 0u) << call.url;
      const std::string path = call.url.substr(std::string(kReadmeService).size());
      ASSERT_EQ(call.method, "POST") << path;
      SCOPED_TRACE(path);
      ++examples;
      auto answer = client.Post(path, call.body, call.contentType);
      ASSERT_TRUE(answer);
      EXPECT_EQ(answer->status, 200);
      const nlohmann::json json = nlohmann::json::parse(answer->body, nullptr, false);
      if (path == "/updateBaseData") {
        // As the README describes the answer: one message per table and
        // per list of rejected records, which the sample shop has.
        EXPECT_EQ(json["errorMsg"], "") << answer->body;
        EXPECT_EQ(json["success"], false) << answer->body;
        ASSERT_TRUE(json["data"].is_array() && json["data"].size() > 10) << answer->body;
        for (const auto& message : json["data"]) {
          EXPECT_TRUE(message["content"].is_string() && message["level"].is_number())
              << message.dump();
        }
        EXPECT_GT(stationWindow(), 0) << "the station software started again";
        // Until it has announced itself to the proxy, the proxy knows only
        // the window of the one the export ended; its echo answered, it
        // knows the new one.
        type("echo");
        EXPECT_EQ(nextLine(), "echo answered");
      } else if (path == "/openDownloadTool") {
        EXPECT_EQ(json["success"], true) << answer->body;
        EXPECT_EQ(nextLine(), "download-window open");
      } else if (path == "/mock") {
        EXPECT_EQ(json["data"], nlohmann::json({"DL   001", "1 张三"})) << answer->body;
      } else {
        ADD_FAILURE() << "an example this test does not know";
      }
    }
  }
  EXPECT_EQ(examples, 3);

  ASSERT_TRUE(proxy_->requestEnd());
  EXPECT_EQ(proxy_->wait(30s), 0);
}

TEST_F(ReadmeExamples, TheStationSimLinesWorkAsShown) {
  int http = 0;
  const int local_server = startWithCatalogue(http);
  ASSERT_GT(local_server, 0);

  // A row each line's screen shows, by its command.
  const std::map<std::string, std::string> shown = {
      {"login", "|1 张三              |"},
      {"kt", "|0001 台开台正常！   |"},
      {"dc", "|点菜成功！          |"},
      {"again", "|收到流水号重复订单  |"},
      {"zdcx", "|0001 账单：         |"},
      {"logout", "|1 退出成功          |"},
      {"help", "  sleep <ms>    source <file>    help    quit"},
  };
  std::vector<std::string> lines;
  for (const auto& block : readmeBlocks()) {
    if (block.front().rfind("login ", 0) == 0) lines = block;
  }
  ASSERT_FALSE(lines.empty()) << "no block of station-sim lines in the README";
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::string command = line.substr(0, line.find(' '));
    const auto output = outputOf(line);
    for (const std::string& printed : output) {
      EXPECT_NE(printed.rfind("error", 0), 0u) << printed;
      EXPECT_NE(printed.rfind("no-", 0), 0u) << printed;
    }
    const auto row = shown.find(command);
    if (row == shown.end()) {
      ADD_FAILURE() << "an example this test does not know";
    } else {
      EXPECT_TRUE(contains(output, row->second));
    }
  }

  // The order went to table 0001 once, with its remark.
  StandInClient standIn(local_server);
  const TableInfoDTO table = standIn.table("T0001");
  ASSERT_EQ(table.orderDetailList.size(), 1u);
  EXPECT_EQ(table.orderDetailList.front().tableRemarks, std::vector<std::string>{"多辣"});
  // 2 x 宫保鸡丁 at 38.00 and 西湖牛肉羹 at 28.00.
  EXPECT_EQ(table.orderDetailList.front().totalFeeStr, "104.00");

  ASSERT_NO_FATAL_FAILURE(endProxy());
}

}  // namespace
