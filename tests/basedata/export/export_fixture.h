#ifndef TOLVANE_TESTS_BASEDATA_EXPORT_EXPORT_FIXTURE_H_
#define TOLVANE_TESTS_BASEDATA_EXPORT_EXPORT_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "basedata/catalogue_cache.h"
#include "basedata/export/base_data_message.h"
#include "basedata/export/pending_tables.h"
#include "common/log.h"

// A TXT folder, a cache file and a quiet log of the test's own.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The bytes of a table file in the TXT folder (name in UTF-8), after the
  // tables the steps handed over have been written.
  std::string table(const char* name);
  bool hasTable(const char* name);

  std::filesystem::path folder_;
  std::unique_ptr<CatalogueCache> cache_;
  PendingTables tables_;
  BaseDataMessages messages_;

  struct Quiet : LogSink {
    void write(int, std::wstring_view) override {}
  } quiet_;
};

// Messages compared whole, as "<level>|<content>".
std::vector<std::string> lines(const BaseDataMessages& messages);

#endif  // TOLVANE_TESTS_BASEDATA_EXPORT_EXPORT_FIXTURE_H_
