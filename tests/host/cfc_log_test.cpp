/*
 * Checks CFCLog, which writes timestamped lines in the ANSI code page to one file per day. Each
 * line carries a tag chosen by level range, the prefix given to init and the process and thread
 * ids. Lines above the level limit are left out of the file. Lines logged on the test's own thread
 * are also passed to a delegate. The time comes from the function given to the constructor, so
 * each test sets now_ to fix dates, day changes and the purge of old files that happens when a log
 * starts.
 */
#include "host/cfc_log.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <thread>

#include "common/text.h"
#include "platform/program.h"
#include "testing/file_contents.h"

namespace {

using Clock = std::chrono::system_clock;

// Builds a time point from local calendar fields; tm_isdst -1 lets mktime decide daylight saving,
// so the time matches what the log prints in local time.
Clock::time_point localTime(int year, int month, int day, int hour, int minute, int second,
                            int ms) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return Clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(ms);
}

class LogFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder named after it, emptied before and after the test.
    folder_ =
        std::filesystem::path(::testing::TempDir()) /
        (std::string("log-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::unique_ptr<CFCLog> makeLog() {
    // The lambda reads now_ on every call, so assigning now_ moves the log's clock.
    auto log = std::make_unique<CFCLog>(folder_, [this] { return now_; });
    // No prefix and a level limit of 31.
    log->init(L"", 31);
    return log;
  }
  // The process and thread ids that follow the time on every line.
  std::string ids() const {
    return std::to_string(platform::processId()) + " " +
           std::to_string(platform::currentThreadId());
  }

  std::filesystem::path folder_;
  Clock::time_point now_ = localTime(2024, 1, 31, 8, 5, 3, 42);
};

// A line is date, time to the millisecond, the ids, the tag in brackets, the message and CRLF.
// write with an empty message adds only CRLF. Tags are given as raw code page bytes.
TEST_F(LogFile, WritesTheLineLayoutInTheAnsiCodePage) {
  auto log = makeLog();
  log->log(kLogSuccess, L"打开基站[%d]请求文件成功", 3);
  log->log(kLogError, L"失败");
  log->write(kLogSuccess, L"");
  // The file name carries the date taken from the clock function.
  EXPECT_EQ(log->currentFile(), folder_ / "rennix-20240131.log");
  EXPECT_EQ(fileContents(folder_ / "rennix-20240131.log"),
            "2024/01/31 08:05:03.042 " + ids() + " [\xB3\xC9\xB9\xA6] " +
                utf8ToAnsi("打开基站[3]请求文件成功") + "\r\n" + "2024/01/31 08:05:03.042 " +
                ids() + " [\xB4\xED\xCE\xF3] \xCA\xA7\xB0\xDC\r\n\r\n");
}

// Levels 0 to 9, 10 to 19 and 20 to 29 each have a tag, and 30 and 31 share a tag with negative
// levels. Levels above 31, the limit given to init, are left out.
TEST_F(LogFile, TagsFollowTheLevelAndOnlyLevelsUpTo31ReachTheFile) {
  struct Case {
    int level;
    const char* tag;  // UTF-8; nullptr: not in the file
  };
  const Case cases[] = {{0, "[错误]"},  {9, "[错误]"},  {10, "[系统]"}, {19, "[系统]"},
                        {20, "[警告]"}, {29, "[警告]"}, {30, "[成功]"}, {31, "[成功]"},
                        {-5, "[成功]"}, {32, nullptr},  {100, nullptr}};
  auto log = makeLog();
  std::string expected;
  for (const Case& c : cases) {
    log->log(c.level, L"level %d", c.level);
    if (c.tag) {
      expected += "2024/01/31 08:05:03.042 " + ids() + " " + utf8ToAnsi(c.tag) + " level " +
                  std::to_string(c.level) + "\r\n";
    }
  }
  EXPECT_EQ(fileContents(log->currentFile()), expected);
}

// The start marker is preceded by a blank line and the finish marker followed by one; both put the
// prefix before the tag and show the level limit.
TEST_F(LogFile, SessionLinesAndPrefix) {
  auto log = std::make_unique<CFCLog>(folder_, [this] { return now_; });
  log->init(L"P:", 31);
  log->beginSession(kLogSession);
  log->endSession(kLogSession);
  std::string head = "2024/01/31 08:05:03.042 " + ids() + " P:[\xCF\xB5\xCD\xB3] ";
  EXPECT_EQ(fileContents(log->currentFile()),
            "\r\n" + head + ">>>>>>>>>>>> SESSION START: DBG_LEVEL:31 >>>>>>>>>>>>\r\n" + head +
                "<<<<<<<<<<<< SESSION FINISH: DBG_LEVEL:31 <<<<<<<<<<<<\r\n\r\n");
}

// The date is taken from now_ for each line, so a line at 00:00:00.001 opens the new day's file
// and the old file keeps only earlier lines.
TEST_F(LogFile, TheFirstLineAfterMidnightStartsTheNewDaysFile) {
  now_ = localTime(2024, 1, 31, 23, 59, 59, 999);
  auto log = makeLog();
  log->log(kLogSuccess, L"old day");
  now_ = localTime(2024, 2, 1, 0, 0, 0, 1);
  log->log(kLogSuccess, L"new day");
  EXPECT_EQ(log->currentFile(), folder_ / "rennix-20240201.log");
  EXPECT_NE(fileContents(folder_ / "rennix-20240131.log").find("old day"), std::string::npos);
  EXPECT_EQ(fileContents(folder_ / "rennix-20240131.log").find("new day"), std::string::npos);
  EXPECT_NE(fileContents(folder_ / "rennix-20240201.log").find("2024/02/01 00:00:00.001"),
            std::string::npos);
}

// Starting a log removes .log files of any letter case that are more than seven days older than
// the clock function's time. Six days ahead keeps a.log and eight removes it. Directories and
// other extensions are always kept. now_ is set from the real clock because the files' times are
// real.
TEST_F(LogFile, StartUpPurgesLogFilesOlderThanSevenDays) {
  std::filesystem::create_directories(folder_ / "folder.log");
  std::ofstream(folder_ / "a.log") << "x";
  std::ofstream(folder_ / "B.LOG") << "x";  // Windows' "*.log" takes it too
  std::ofstream(folder_ / "b.txt") << "x";
  now_ = Clock::now() + std::chrono::hours(24 * 6);
  makeLog();
  EXPECT_TRUE(std::filesystem::exists(folder_ / "a.log"));

  now_ = Clock::now() + std::chrono::hours(24 * 8);
  makeLog();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "a.log"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "B.LOG"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "b.txt"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "folder.log"));
}

#ifndef _WIN32
// Here a file's age can only be set through its write time (as a restored or
// copied file keeps it); Windows sets creation times themselves.
TEST_F(LogFile, AFileLastWrittenEightDaysAgoIsPurged) {
  // Write times eight and six days back from the real clock, so only old.log passes the seven-day
  // mark.
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ / "old.log") << "x";
  std::ofstream(folder_ / "recent.log") << "x";
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(folder_ / "old.log", now - std::chrono::hours(24 * 8));
  std::filesystem::last_write_time(folder_ / "recent.log", now - std::chrono::hours(24 * 6));
  now_ = Clock::now();
  makeLog();
  EXPECT_FALSE(std::filesystem::exists(folder_ / "old.log"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "recent.log"));
}
#endif

// The delegate hears the test thread's lines, including a level above the file's limit, but not
// the worker's, and setDelegate(nullptr) stops it. The worker's line still reaches the file.
TEST_F(LogFile, TheDelegateHearsOnlyTheUserInterfaceThread) {
  struct Recorder : CFCLog::Delegate {
    std::vector<std::wstring> lines;
    void onLogLine(const std::wstring& time, const std::wstring& tag,
                   const std::wstring& message) override {
      lines.push_back(time + L"|" + tag + L"|" + message);
    }
  } recorder;
  auto log = makeLog();
  log->setDelegate(&recorder);
  log->log(kLogSuccess, L"ui");
  std::thread([&] { log->log(kLogSuccess, L"worker"); }).join();
  log->log(40, L"above the file level");
  log->setDelegate(nullptr);
  log->log(kLogSuccess, L"after");
  EXPECT_EQ(recorder.lines,
            (std::vector<std::wstring>{L"2024/01/31 08:05:03.042|[成功]|ui",
                                       L"2024/01/31 08:05:03.042|[成功]|above the file level"}));
  EXPECT_NE(fileContents(log->currentFile()).find("worker"), std::string::npos);
}

// When a file blocks the folder's path, logging neither throws nor creates the folder.
TEST_F(LogFile, AFolderThatCannotBeCreatedNeverFailsTheCaller) {
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ / "blocker") << "a file where the folder should be";
  CFCLog log(folder_ / "blocker" / "log", [this] { return now_; });
  log.log(kLogError, L"still fine");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "blocker" / "log"));
}

}  // namespace
