/*
 * Gives each test its own JSON store file in the temporary folder, named after the test, and
 * points the TOLVANE_REGISTRY variable at it. SetUp removes any file left from an earlier run,
 * TearDown resets the variable and removes the file, and the helpers write, read and locate that
 * store.
 */
#ifndef TOLVANE_TESTS_PLATFORM_REGISTRY_FIXTURE_H_
#define TOLVANE_TESTS_PLATFORM_REGISTRY_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/program.h"
#include "testing/file_contents.h"

// Points the registry at a file of the test's own for the test's duration.
class RegistryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::path(::testing::TempDir()) /
            (std::string("registry-") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    std::filesystem::remove(path_);
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", path_.string());
  }
  void TearDown() override {
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", "");
    std::filesystem::remove(path_);
  }
  // Truncates and replaces the whole store with the given text, malformed or not.
  void writeStore(const std::string& json) { std::ofstream(path_, std::ios::binary) << json; }
  std::string readStore() const { return fileContents(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

#endif  // TOLVANE_TESTS_PLATFORM_REGISTRY_FIXTURE_H_
