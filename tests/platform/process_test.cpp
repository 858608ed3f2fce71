#include "platform/process.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/message_window.h"
#include "platform/program.h"
#include "window_wait.h"

namespace {

TEST(Process, HiddenCommandsRunToTheirEnd) {
  EXPECT_EQ(platform::runHiddenCommand("exit 3"), 3);
  EXPECT_EQ(platform::runHiddenCommand("exit 0"), 0);
}

TEST(Process, AProgramThatDoesNotExistIsNotStarted) {
  EXPECT_FALSE(platform::startProcess("no-such-program-anywhere 1"));
  EXPECT_FALSE(platform::startProcess("   "));
}

#ifdef _WIN32
// Here the station software is ended by its program names, whoever started
// it, so the peer runs under one of them (away from the program folder, where
// the real one would be looked for first).
std::string installStation() {
  auto folder = std::filesystem::path(::testing::TempDir()) / "station-by-name";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(platform::programFolder() / "window_peer.exe", folder / "WX.exe",
                             std::filesystem::copy_options::overwrite_existing);
  return (folder / "WX.exe").string();
}
#else
// Here only what startProcess started is ended, whatever its name.
std::string installStation() {
  return "window_peer";
}
#endif

TEST(Process, EndingTheStationSoftwareEndsItAndNothingElse) {
  std::string station = installStation();
  auto window = platform::MessageWindow::create();
  ASSERT_TRUE(window);
  ASSERT_TRUE(platform::startProcess(station + " " + std::to_string(window->handle())));
  platform::WindowHandle peer = 0;
  ASSERT_TRUE(waitForMessage(*window, [&](const platform::WindowMessage& m) {
    peer = m.lParam;
    return true;
  }));
  ASSERT_TRUE(platform::isWindow(peer));
  platform::endStationSoftware();
  EXPECT_TRUE(waitUntil([&] { return !platform::isWindow(peer); }));
  EXPECT_TRUE(platform::isWindow(window->handle()));  // the caller's own window is untouched
  // A peer left running would hold the test runner's output open.
  if (platform::isWindow(peer)) platform::postMessage(peer, WM_CLOSE, 0, 0);
}

}  // namespace
