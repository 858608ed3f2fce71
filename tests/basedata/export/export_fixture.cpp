/*
 * Sets up each export test with its own folder holding a TXT subfolder and a cache file, points
 * the TXT writer there and silences the log. The table readers write the pending tables before
 * reading, so a test sees exactly what the exporters handed over. TearDown restores the global TXT
 * folder and log sink before deleting the folder.
 */
#include "export_fixture.h"

#include <fstream>

#include "common/text.h"
#include "exchange/txt_file.h"
#include "testing/file_contents.h"

void ExportTest::SetUp() {
  folder_ =
      std::filesystem::path(::testing::TempDir()) /
      (std::string("export-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_ / "TXT");
  // The TXT folder is global state, so it is pointed here before any export and cleared in
  // TearDown.
  setTxtFolder(folder_ / "TXT");
  cache_ = std::make_unique<CatalogueCache>(folder_ / "config" / "config.json");
  setLogSink(&quiet_);
}

void ExportTest::TearDown() {
  setLogSink(nullptr);
  setTxtFolder({});
  std::filesystem::remove_all(folder_);
}

std::string ExportTest::table(const char* name) {
  // The tables are written here so a test can read any table at any point.
  tables_.write();
  return fileContents(folder_ / "TXT" / utf8ToPath(name));
}

bool ExportTest::hasTable(const char* name) {
  tables_.write();
  return std::filesystem::exists(folder_ / "TXT" / utf8ToPath(name));
}

std::vector<std::string> lines(const BaseDataMessages& messages) {
  std::vector<std::string> out;
  for (const BaseDataMessage& m : messages)
    out.push_back(std::to_string(m.level) + "|" + m.content);
  return out;
}
