#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AtomicFile, ReplacesTheWholeContentAndLeavesNoTemporary) {
  auto dir = std::filesystem::path(::testing::TempDir()) / "atomic_file";
  std::filesystem::create_directories(dir);
  auto file = dir / "a.txt";
  ASSERT_TRUE(writeFileAtomically(file, "a much longer first content"));
  ASSERT_TRUE(writeFileAtomically(file, "short"));
  EXPECT_EQ(slurp(file), "short");
  EXPECT_FALSE(std::filesystem::exists(dir / "a.txt.tmp"));
}

TEST(AtomicFile, FailsWithoutTouchingAnythingWhenTheFolderIsMissing) {
  auto file = std::filesystem::path(::testing::TempDir()) / "no_such_folder" / "a.txt";
  EXPECT_FALSE(writeFileAtomically(file, "x"));
}

}  // namespace
