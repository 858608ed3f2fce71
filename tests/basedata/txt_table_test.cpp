#include "basedata/txt_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "common/log.h"
#include "common/text.h"
#include "testing/file_contents.h"

namespace {

struct Capture : LogSink {
  std::vector<std::pair<int, std::wstring>> lines;
  void write(int level, std::wstring_view message) override { lines.emplace_back(level, message); }
};

class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::path(::testing::TempDir()) /
        (std::string("tables-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    setTxtFolder(folder_);
    setLogSink(&capture_);
  }
  void TearDown() override {
    setLogSink(nullptr);
    setTxtFolder({});
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
  Capture capture_;
};

TEST_F(Tables, WritesEveryRowAsACrLfLineAndLogsTheCount) {
  {
    TxtFile<DishTypeDTO> table;
    table.add({"1", "热菜"});
    table.add({"2", "凉菜"});
  }  // finished when it goes out of use
  EXPECT_EQ(fileContents(folder_ / utf8ToPath("菜品类别表.TXT")),
            "01" + utf8ToAnsi("热菜") + "\r\n02" + utf8ToAnsi("凉菜") + "\r\n");
  ASSERT_EQ(capture_.lines.size(), 1u);
  EXPECT_EQ(capture_.lines[0],
            std::make_pair(kLogSuccess, std::wstring(L"导出[菜品类别表.TXT]成功，共[2]条数据")));
}

TEST_F(Tables, AnEmptyTableStillReplacesItsFile) {
  std::filesystem::create_directories(folder_);
  std::ofstream(folder_ / utf8ToPath("退菜理由表.TXT")) << "old rows\r\n";
  TxtFile<DishReturnReasonDTO> table;
  EXPECT_TRUE(table.finish());
  EXPECT_EQ(fileContents(folder_ / utf8ToPath("退菜理由表.TXT")), "");
  EXPECT_EQ(capture_.lines.back().second, L"导出[退菜理由表.TXT]成功，共[0]条数据");
}

TEST_F(Tables, ATableThatCannotBeReplacedKeepsItsOldContent) {
  std::filesystem::create_directories(folder_ /
                                      utf8ToPath("菜品表.TXT.tmp"));  // blocks the new file
  std::ofstream(folder_ / utf8ToPath("菜品表.TXT")) << "old";
  TxtFile<DishDTO> table;
  table.add(DishDTO{});
  EXPECT_FALSE(table.finish());
  EXPECT_EQ(fileContents(folder_ / utf8ToPath("菜品表.TXT")), "old");
  EXPECT_EQ(
      capture_.lines.back(),
      std::make_pair(kLogError, std::wstring(L"导出[菜品表.TXT]失败，文件可能被占用打开失败")));
}

// Another program (the download tool) holds the table open while it is
// exported. Where the system renames over it regardless, the holder keeps the
// old file; where it refuses (Windows), the table is written in place and the
// holder reads the new rows. Either way the export succeeds, whole.
TEST_F(Tables, ATableHeldOpenByAnotherProgramIsStillWritten) {
  const auto path = folder_ / utf8ToPath("菜品类别表.TXT");
  const std::string old_rows = "01" + utf8ToAnsi("旧的类别名称") + "\r\n";
  std::filesystem::create_directories(folder_);
  std::ofstream(path, std::ios::binary) << old_rows;
  std::ifstream holder(path, std::ios::binary);
  ASSERT_TRUE(holder);

  TxtFile<DishTypeDTO> table;
  table.add({"2", "凉菜"});
  EXPECT_TRUE(table.finish());
  const std::string new_rows = "02" + utf8ToAnsi("凉菜") + "\r\n";
  EXPECT_EQ(fileContents(path), new_rows);
  EXPECT_FALSE(std::filesystem::exists(folder_ / utf8ToPath("菜品类别表.TXT.tmp")));
  ASSERT_EQ(capture_.lines.size(), 1u);
  EXPECT_EQ(capture_.lines[0].second, L"导出[菜品类别表.TXT]成功，共[1]条数据");
  const std::string held(std::istreambuf_iterator<char>(holder), {});
  EXPECT_TRUE(held == old_rows || held == new_rows) << held;
}

// Neither renamed over nor writable in place: reported once, as a failure.
TEST_F(Tables, ATableThatCanBeNeitherReplacedNorWrittenIsAFailure) {
  const auto path = folder_ / utf8ToPath("菜品表.TXT");
  std::filesystem::create_directories(path);  // a folder where the table belongs
  TxtFile<DishDTO> table;
  table.add(DishDTO{});
  EXPECT_FALSE(table.finish());
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_FALSE(std::filesystem::exists(folder_ / utf8ToPath("菜品表.TXT.tmp")));
  ASSERT_EQ(capture_.lines.size(), 1u);
  EXPECT_EQ(
      capture_.lines[0],
      std::make_pair(kLogError, std::wstring(L"导出[菜品表.TXT]失败，文件可能被占用打开失败")));
}

}  // namespace
