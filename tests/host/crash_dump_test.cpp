#include "host/crash_dump.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>

#include "platform/process.h"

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
std::string commandFor(const std::filesystem::path& program) {
  return "\"" + program.string() + "\" 2>NUL";
}
#else
constexpr const char* kChild = "crash_child";
constexpr int kCrashStatus = 128 + SIGSEGV;
const std::string kDumpStart = "signal " + std::to_string(SIGSEGV);
std::string commandFor(const std::filesystem::path& program) {
  return "'" + program.string() + "' 2>/dev/null";
}
#endif

TEST(CrashDump, ACrashingProcessLeavesADumpAndStillDiesOfTheSignal) {
  // A copy of the child in a folder of its own, so its Dump/ is the test's.
  auto folder = freshFolder("crash-child");
  std::filesystem::copy_file(platform::programFolder() / kChild, folder / kChild);
  int status = platform::runHiddenCommand(commandFor(folder / kChild));
  EXPECT_EQ(status, kCrashStatus);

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

TEST(CrashDump, KeepsFiveDumpsByDroppingTheSmallestName) {
  auto folder = freshFolder("dump-prune");
  for (int day = 1; day <= 5; ++day) {
    std::ofstream(folder / ("tolvane2024-01-0" + std::to_string(day) + "-00-00-00.dmp")) << "x";
  }
  std::filesystem::create_directories(folder / "aaa.dmp");  // a folder is not a dump
  std::ofstream(folder / "notes.txt") << "x";

  platform::CrashInfo crash{SIGSEGV, 0, 1, nullptr};
  ASSERT_TRUE(writeCrashDumpInto(folder, "tolvane", {2024, 2, 3, 4, 5, 6, 0}, crash));
  EXPECT_EQ(
      names(folder),
      (std::set<std::string>{"aaa.dmp", "notes.txt", "tolvane2024-01-02-00-00-00.dmp",
                             "tolvane2024-01-03-00-00-00.dmp", "tolvane2024-01-04-00-00-00.dmp",
                             "tolvane2024-01-05-00-00-00.dmp", "tolvane2024-02-03-04-05-06.dmp"}));
}

TEST(CrashDump, FewerThanFiveDumpsAreAllKept) {
  auto folder = freshFolder("dump-keep");
  std::ofstream(folder / "x2024-01-01-00-00-00.DMP") << "x";
  platform::CrashInfo crash{SIGABRT, 0, 1, nullptr};
  ASSERT_TRUE(writeCrashDumpInto(folder, "x", {2024, 1, 2, 0, 0, 0, 0}, crash));
  EXPECT_EQ(names(folder).size(), 2u);
}

}  // namespace
