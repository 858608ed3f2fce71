#ifndef TOLVANE_TESTS_TESTING_START_CHILD_H_
#define TOLVANE_TESTS_TESTING_START_CHILD_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/child_process.h"

// Starts a child program; a failure is reported as a test failure naming the
// step that failed and the system's code, and nothing is returned.
inline std::unique_ptr<platform::ChildProcess> startChild(
    const platform::ChildProcess::Options& options) {
  std::string error;
  auto child = platform::ChildProcess::start(options, &error);
  EXPECT_TRUE(child) << error;
  return child;
}

#endif  // TOLVANE_TESTS_TESTING_START_CHILD_H_
