/*
 * Gives each exchange test its own TXT folder and a log sink that keeps messages in memory.
 * TxtFolderTest::SetUp wipes and recreates a folder named after the suite and test. It then points
 * the TXT folder, code page 936 and the log sink at the test's own state. TearDown undoes these
 * and deletes the folder. CapturedLog stores each message as its level and UTF-8 text under a
 * mutex, and its queries search a copy taken under that lock.
 */
#ifndef TOLVANE_TESTS_EXCHANGE_EXCHANGE_FIXTURE_H_
#define TOLVANE_TESTS_EXCHANGE_EXCHANGE_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/log.h"
#include "common/text.h"
#include "exchange/txt_file.h"
#include "testing/file_contents.h"

// Records every log message (as UTF-8) instead of writing it anywhere.
class CapturedLog final : public LogSink {
 public:
  void write(int level, std::wstring_view message) override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(level, wideToUtf8(message));
  }
  std::vector<std::pair<int, std::string>> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool has(int level, const std::string& message) const {
    // lines() copies under the lock, so the search runs without holding it.
    for (const auto& [l, m] : lines()) {
      if (l == level && m == message) return true;
    }
    return false;
  }
  bool mentions(const std::string& part) const {
    for (const auto& line : lines()) {
      if (line.second.find(part) != std::string::npos) return true;
    }
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, std::string>> lines_;
};

// Each test gets a TXT folder of its own and a captured log.
class TxtFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterized test names contain '/', which would otherwise add a directory level.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    folder_ = std::filesystem::path(::testing::TempDir()) / ("txt-" + name) / "TXT";
    // Removing the parent first discards whatever an earlier run left there.
    std::filesystem::remove_all(folder_.parent_path());
    std::filesystem::create_directories(folder_);
    setTxtFolder(folder_);
    setAnsiCodePage(936);
    setLogSink(&log_);
  }
  void TearDown() override {
    // Detached first, so nothing logs into log_ once the fixture is gone.
    setLogSink(nullptr);
    setTxtFolder({});
    std::error_code ec;
    // With an error code, a folder that cannot be removed does not throw from TearDown.
    std::filesystem::remove_all(folder_.parent_path(), ec);
  }

  // Names are UTF-8, which a path made from a narrow string is not on Windows.
  void writeFile(const std::string& name, const std::string& bytes) {
    // Binary mode writes bytes such as "\r\n" exactly as given.
    std::ofstream(folder_ / utf8ToPath(name), std::ios::binary) << bytes;
  }
  std::string readFile(const std::string& name) const {
    return fileContents(folder_ / utf8ToPath(name));
  }
  bool exists(const std::string& name) const {
    return std::filesystem::exists(folder_ / utf8ToPath(name));
  }

  std::filesystem::path folder_;
  CapturedLog log_;
};

// Code page 936 bytes of a UTF-8 text.
inline std::string gbk(const std::string& utf8) {
  return utf8ToAnsi(utf8);
}

#endif  // TOLVANE_TESTS_EXCHANGE_EXCHANGE_FIXTURE_H_
