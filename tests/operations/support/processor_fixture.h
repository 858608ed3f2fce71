/*
 * Readies a TXT folder and a registry naming this device as master, then lets each test start a
 * RequestProcessor aimed at a local-server port. Tests exchange request and response files with
 * it: ask writes the request with its lines converted to the ANSI code page and runs process.
 * answerLines splits the response on CR LF, converts each line back to UTF-8, and checks and drops
 * the echoed header.
 */
#ifndef TOLVANE_TESTS_OPERATIONS_SUPPORT_PROCESSOR_FIXTURE_H_
#define TOLVANE_TESTS_OPERATIONS_SUPPORT_PROCESSOR_FIXTURE_H_

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/text.h"
#include "exchange/exchange_fixture.h"
#include "operations/request_processor.h"
#include "support/temp_registry.h"

// A TXT folder, a registry naming this machine as the master, and a started
// request processor whose local-server client goes to `port`.
class ProcessorTest : public TxtFolderTest {
 protected:
  void SetUp() override {
    TxtFolderTest::SetUp();
    registry_.set("deviceId", "dev-0001");
    registry_.set("isMaster", "true");
  }
  void TearDown() override {
    // The processor is destroyed before the base fixture's teardown runs.
    processor_.reset();
    TxtFolderTest::TearDown();
  }

  void startProcessor(int port,
                      std::chrono::milliseconds replyTimeout = std::chrono::milliseconds(15000)) {
    RequestProcessor::Options options;
    // The agent options are created first, because port and timeout are then set through that
    // optional.
    options.agent = LocalServerTcpAgent::Options{};
    options.agent->port = port;
    options.agent->replyTimeout = replyTimeout;
    // The cache file sits in a config folder beside the TXT folder, so a processor restarted on
    // the same folders reads it back.
    options.cacheFile = folder_.parent_path() / "config" / "config.json";
    processor_ = std::make_unique<RequestProcessor>(options);
    ASSERT_TRUE(processor_->start());
  }

  // Writes the request of `station`, runs it and gives the answer's lines
  // (UTF-8, without the header, which must echo the request's).
  std::vector<std::string> ask(int station, const std::string& header,
                               const std::vector<std::string>& lines) {
    std::string content = header + "\r\n";
    for (const std::string& line : lines) content += utf8ToAnsi(line) + "\r\n";
    writeFile("T" + std::to_string(station) + ".TXT", content);
    EXPECT_TRUE(processor_->process(station));
    return answerLines(station, header);
  }

  std::vector<std::string> answerLines(int station, const std::string& header) {
    std::string file = readFile("R" + std::to_string(station) + ".TXT");
    std::vector<std::string> lines;
    // A last line without CR LF is still taken. A trailing CR LF adds no empty line, because start
    // then equals the size.
    for (std::size_t start = 0; start < file.size();) {
      std::size_t end = file.find("\r\n", start);
      if (end == std::string::npos) end = file.size();
      lines.push_back(ansiToUtf8(file.substr(start, end - start)));
      start = end + 2;
    }
    EXPECT_FALSE(lines.empty());
    // Returning early keeps front() from being called on an empty list.
    if (lines.empty()) return lines;
    EXPECT_EQ(lines.front(), header);
    lines.erase(lines.begin());
    return lines;
  }

  TempRegistry registry_;
  std::unique_ptr<RequestProcessor> processor_;
};

#endif  // TOLVANE_TESTS_OPERATIONS_SUPPORT_PROCESSOR_FIXTURE_H_
