#include "platform/process.h"

#include <gtest/gtest.h>

#include "platform/message_window.h"
#include "window_wait.h"

namespace {

TEST(Process, HiddenCommandsRunToTheirEnd) {
  EXPECT_EQ(platform::runHiddenCommand("exit 3"), 3);
  EXPECT_EQ(platform::runHiddenCommand("true"), 0);
}

TEST(Process, AProgramThatDoesNotExistIsNotStarted) {
  EXPECT_FALSE(platform::startProcess("no-such-program-anywhere 1"));
  EXPECT_FALSE(platform::startProcess("   "));
}

TEST(Process, EndingTheStationSoftwareEndsOnlyWhatWasStarted) {
  auto window = platform::MessageWindow::create();
  ASSERT_TRUE(window);
  ASSERT_TRUE(platform::startProcess("window_peer " + std::to_string(window->handle())));
  platform::WindowHandle peer = 0;
  ASSERT_TRUE(waitForMessage(*window, [&](const platform::WindowMessage& m) {
    peer = m.lParam;
    return true;
  }));
  ASSERT_TRUE(platform::isWindow(peer));
  platform::endStationSoftware();
  EXPECT_FALSE(platform::isWindow(peer));
  EXPECT_TRUE(window);  // the caller's own window is untouched
  EXPECT_TRUE(platform::isWindow(window->handle()));
}

}  // namespace
