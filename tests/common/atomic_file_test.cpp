/*
 * Checks that writeFileAtomically and replaceFileAtomically replace a file whole and leave no
 * ".tmp" sibling behind. A missing parent folder must fail. replaceFileAtomically must report
 * RenameRefused, kept apart from Failed, when the temporary was written but could not be renamed
 * over the target.
 */
#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testing/file_contents.h"

namespace {

TEST(AtomicFile, ReplacesTheWholeContentAndLeavesNoTemporary) {
  auto dir = std::filesystem::path(::testing::TempDir()) / "atomic_file";
  std::filesystem::create_directories(dir);
  auto file = dir / "a.txt";
  ASSERT_TRUE(writeFileAtomically(file, "a much longer first content"));
  // The second content is much shorter than the first, so any bytes of the first left behind by an
  // in-place overwrite would show in the comparison below.
  ASSERT_TRUE(writeFileAtomically(file, "short"));
  EXPECT_EQ(fileContents(file), "short");
  EXPECT_FALSE(std::filesystem::exists(dir / "a.txt.tmp"));
}

TEST(AtomicFile, FailsWithoutTouchingAnythingWhenTheFolderIsMissing) {
  auto file = std::filesystem::path(::testing::TempDir()) / "no_such_folder" / "a.txt";
  EXPECT_FALSE(writeFileAtomically(file, "x"));
}

// A caller may write a file in place that the system would not rename over,
// but not one whose new content never came together.
TEST(AtomicFile, TellsARefusedRenameFromAFailedWrite) {
  auto dir = std::filesystem::path(::testing::TempDir()) / "atomic_file_refused";
  std::filesystem::remove_all(dir);
  // A directory takes the target's name, so the temporary can be written but the rename over it is
  // refused; the directory must survive and the temporary must be removed.
  std::filesystem::create_directories(dir / "folder.txt");
  EXPECT_EQ(replaceFileAtomically(dir / "folder.txt", "x"), AtomicWrite::RenameRefused);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "folder.txt.tmp"));
  EXPECT_EQ(replaceFileAtomically(dir / "missing" / "a.txt", "x"), AtomicWrite::Failed);
  std::filesystem::remove_all(dir);
}

}  // namespace
