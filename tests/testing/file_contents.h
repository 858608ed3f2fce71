#ifndef TOLVANE_TESTS_TESTING_FILE_CONTENTS_H_
#define TOLVANE_TESTS_TESTING_FILE_CONTENTS_H_

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Every byte of the file at `path`, untranslated; empty when it cannot be
// read, which the tests' expectations then show.
inline std::string fileContents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

#endif  // TOLVANE_TESTS_TESTING_FILE_CONTENTS_H_
