#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/program.h"
#include "testing/file_contents.h"

namespace {

// The same file, not a new one in its place: a program holding it open reads
// the new content, and a shorter content leaves nothing of the old behind.
TEST(OverwriteInPlace, WritesTheFileItsHoldersHaveOpen) {
  auto dir = std::filesystem::path(::testing::TempDir()) / "overwrite_in_place";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto file = dir / "table.txt";
  std::ofstream(file, std::ios::binary) << "a much longer old content\r\n";

  std::ifstream holder(file, std::ios::binary);
  ASSERT_TRUE(holder);
  ASSERT_TRUE(platform::overwriteInPlace(file, "new\r\n"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(holder), {}), "new\r\n");
  holder.close();
  EXPECT_EQ(fileContents(file), "new\r\n");

  EXPECT_TRUE(platform::overwriteInPlace(dir / "missing.txt", "made"));
  EXPECT_EQ(fileContents(dir / "missing.txt"), "made");
  EXPECT_FALSE(platform::overwriteInPlace(dir, "a folder"));
  std::filesystem::remove_all(dir);
}

}  // namespace
