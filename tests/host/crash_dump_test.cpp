// The crash handler, seen from outside: a child program that installs it and
// then faults.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <set>

#include "platform/process.h"
#include "platform/program.h"

namespace {

std::filesystem::path freshFolder(const std::string& name) {
  auto folder = std::filesystem::path(::testing::TempDir()) / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::set<std::string> names(const std::filesystem::path& folder) {
  std::set<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    found.insert(e.path().filename().string());
  return found;
}

#ifdef _WIN32
constexpr const char* kChild = "crash_child.exe";
constexpr int kCrashStatus = static_cast<int>(0xC0000005);  // the access violation
constexpr const char* kDumpStart = "MDMP";                  // a minidump's signature
std::string commandFor(const std::filesystem::path& program, const std::string& argument) {
  return "\"" + program.string() + "\" " + argument + " 2>NUL";
}
#else
constexpr const char* kChild = "crash_child";
constexpr int kCrashStatus = 128 + SIGSEGV;
const std::string kDumpStart = "signal " + std::to_string(SIGSEGV);
std::string commandFor(const std::filesystem::path& program, const std::string& argument) {
  return "'" + program.string() + "' " + argument + " 2>/dev/null";
}
#endif

// Runs a copy of the crashing child from `folder`, so that the Dump/ it
// writes beside itself is the test's; answers the child's exit status.
int crashChildIn(const std::filesystem::path& folder, const std::string& argument = "") {
  std::filesystem::copy_file(platform::programFolder() / kChild, folder / kChild);
  return platform::runHiddenCommand(commandFor(folder / kChild, argument));
}

// The dump names in `names` that the child wrote now rather than the test.
std::set<std::string> newDumps(const std::set<std::string>& names) {
  std::set<std::string> fresh;
  for (const std::string& name : names) {
    if (name.rfind("crash_child2024-", 0) != 0 && name.rfind("crash_child", 0) == 0) {
      fresh.insert(name);
    }
  }
  return fresh;
}

TEST(CrashDump, ACrashingProcessLeavesADumpAndStillDiesOfTheSignal) {
  auto folder = freshFolder("crash-child");
  EXPECT_EQ(crashChildIn(folder), kCrashStatus);

  ASSERT_TRUE(std::filesystem::is_directory(folder / "Dump"));
  auto dumps = names(folder / "Dump");
  ASSERT_EQ(dumps.size(), 1u);
  const std::string& name = *dumps.begin();
  EXPECT_EQ(name.rfind("crash_child", 0), 0u);
  EXPECT_EQ(name.size(), std::string("crash_child2024-01-31-08-05-03.dmp").size());
  std::ifstream in(folder / "Dump" / name, std::ios::binary);
  std::string start(std::string_view(kDumpStart).size(), '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  EXPECT_EQ(start, kDumpStart);
}

#ifndef _WIN32
// The handler has a stack of its own: a thread whose stack overflowed has none
// left to run it on. (Windows runs its exception filter on what the system
// keeps in reserve of the thread's stack, which this test does not cover.)
TEST(CrashDump, AStackOverflowStillLeavesADump) {
  auto folder = freshFolder("crash-overflow");
  EXPECT_EQ(crashChildIn(folder, "overflow"), kCrashStatus);
  ASSERT_TRUE(std::filesystem::is_directory(folder / "Dump"));
  EXPECT_EQ(names(folder / "Dump").size(), 1u);
}

// Every thread has a stack of its own for the handler, not only the one that
// installed it: here a worker of the control service overflows.
TEST(CrashDump, AStackOverflowOnAWorkerThreadStillLeavesADump) {
  auto folder = freshFolder("crash-worker");
  EXPECT_EQ(crashChildIn(folder, "worker-overflow"), kCrashStatus);
  ASSERT_TRUE(std::filesystem::is_directory(folder / "Dump"));
  auto dumps = names(folder / "Dump");
  ASSERT_EQ(dumps.size(), 1u);
  std::ifstream in(folder / "Dump" / *dumps.begin());
  std::string line;
  unsigned process = 0;
  unsigned thread = 0;
  while (std::getline(in, line)) {
    std::sscanf(line.c_str(), "process %u", &process);
    std::sscanf(line.c_str(), "thread %u", &thread);
  }
  EXPECT_NE(process, 0u);
  EXPECT_NE(thread, process);  // not the main thread
}
#endif

// Pruning is tested through the crashing child rather than by writing a dump
// from the test: a full-memory dump of the test program itself takes half a
// minute under Wine.
TEST(CrashDump, KeepsFiveDumpsByDroppingTheSmallestName) {
  auto folder = freshFolder("dump-prune");
  auto dumps = folder / "Dump";
  std::filesystem::create_directories(dumps / "aaa.dmp");  // a folder is not a dump
  for (int day = 1; day <= 5; ++day) {
    std::ofstream(dumps / ("crash_child2024-01-0" + std::to_string(day) + "-00-00-00.dmp")) << "x";
  }
  std::ofstream(dumps / "notes.txt") << "x";

  EXPECT_EQ(crashChildIn(folder), kCrashStatus);
  auto left = names(dumps);
  EXPECT_EQ(newDumps(left).size(), 1u);
  for (const std::string& name : newDumps(left)) left.erase(name);
  EXPECT_EQ(left, (std::set<std::string>{
                      "aaa.dmp", "notes.txt", "crash_child2024-01-02-00-00-00.dmp",
                      "crash_child2024-01-03-00-00-00.dmp", "crash_child2024-01-04-00-00-00.dmp",
                      "crash_child2024-01-05-00-00-00.dmp"}));
}

TEST(CrashDump, FewerThanFiveDumpsAreAllKept) {
  auto folder = freshFolder("dump-keep");
  std::filesystem::create_directories(folder / "Dump");
  for (int day = 1; day <= 4; ++day) {
    std::ofstream(folder / "Dump" /
                  ("crash_child2024-01-0" + std::to_string(day) + "-00-00-00.DMP"))
        << "x";
  }
  EXPECT_EQ(crashChildIn(folder), kCrashStatus);
  EXPECT_EQ(names(folder / "Dump").size(), 5u);
}

}  // namespace
