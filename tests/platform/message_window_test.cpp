/*
 * Tests platform::MessageWindow together with postMessage, sendMessage and isWindow, within one
 * process and against a window_peer process started with startProcess. Waits go through
 * waitForMessage and waitUntil, so each check polls for a result instead of assuming delivery at
 * once. On non-Windows builds termination signals are also checked to arrive as posted messages.
 */
#include "platform/message_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "platform/process.h"
#include "window_wait.h"

namespace {

using platform::WindowMessage;

// The peer's private message; numbers below 1024 are the system's on Windows.
constexpr std::int64_t kDouble = 1281;

TEST(MessageWindow, TwoProcessesExchangePostedAndSentMessages) {
  auto window = platform::MessageWindow::create();
  ASSERT_TRUE(window);
  ASSERT_GT(window->handle(), 0);
  // The peer gets this window's handle on its command line.
  ASSERT_TRUE(platform::startProcess("window_peer " + std::to_string(window->handle())));

  platform::WindowHandle peer = 0;
  // Every message is inspected; the one that counts is WM_AGENT_NOTIFY, whose lParam carries the
  // peer's own window handle.
  ASSERT_TRUE(waitForMessage(*window, [&](const WindowMessage& m) {
    peer = m.lParam;
    return m.message == WM_AGENT_NOTIFY;
  }));
  ASSERT_TRUE(platform::isWindow(peer));

  ASSERT_TRUE(platform::postMessage(peer, WM_AGENT_NOTIFY, 0, 7));
  EXPECT_TRUE(waitForMessage(*window, [](const WindowMessage& m) {
    // The test expects the peer to answer a posted 7 with a notification carrying 107.
    return m.message == WM_AGENT_NOTIFY && m.lParam == 107;
  }));

  std::int64_t result = 0;
  // A sent message returns the handler's value through result: 21 comes back as 42.
  ASSERT_TRUE(platform::sendMessage(peer, kDouble, 0, 21, &result));
  EXPECT_EQ(result, 42);

  ASSERT_TRUE(platform::postMessage(peer, WM_CLOSE, 0, 0));
  ASSERT_TRUE(waitUntil([&] { return !platform::isWindow(peer); }));
  // Once the peer's window is gone, both posting and sending to its old handle fail.
  EXPECT_FALSE(platform::postMessage(peer, WM_AGENT_NOTIFY, 0, 1));
  EXPECT_FALSE(platform::sendMessage(peer, kDouble, 0, 1, &result));
  platform::endStationSoftware();  // reaps the peer
}

TEST(MessageWindow, LoopHandlesMessagesInArrivalOrderOneAtATime) {
  auto window = platform::MessageWindow::create();
  ASSERT_TRUE(window);
  std::vector<std::int64_t> order;
  std::atomic<int> inside{0};
  bool overlapped = false;
  // The loop runs on its own thread; the inside counter flags any handler call that starts while
  // another is still running.
  std::thread loop([&] {
    window->run([&](const WindowMessage& m) -> std::int64_t {
      if (inside.fetch_add(1) != 0) overlapped = true;
      order.push_back(m.lParam);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      inside.fetch_sub(1);
      return m.lParam + 1;
    });
  });
  // The sent message 50 is expected to be handled after all 50 posted ones, giving 0..50 in order.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(platform::postMessage(window->handle(), 1280, 0, i));
  std::int64_t result = 0;
  ASSERT_TRUE(platform::sendMessage(window->handle(), 1280, 0, 50, &result));
  EXPECT_EQ(result, 51);
  // postQuit makes run return so the thread can be joined.
  window->postQuit();
  loop.join();

  ASSERT_EQ(order.size(), 51u);
  for (int i = 0; i <= 50; ++i) EXPECT_EQ(order[i], i);
  EXPECT_FALSE(overlapped);
}

TEST(MessageWindow, SendGivesUpWhenNobodyHandlesTheMessage) {
  auto window = platform::MessageWindow::create();  // never pumped
  ASSERT_TRUE(window);
  EXPECT_FALSE(
      platform::sendMessage(window->handle(), 1280, 0, 1, nullptr, std::chrono::milliseconds(50)));
}

TEST(MessageWindow, HandlesAreUniqueAndDieWithTheirWindow) {
  auto a = platform::MessageWindow::create();
  auto b = platform::MessageWindow::create();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->handle(), b->handle());
  platform::WindowHandle gone = b->handle();
  b.reset();
  EXPECT_FALSE(platform::isWindow(gone));
  EXPECT_FALSE(platform::postMessage(gone, 1280, 0, 1));
  // Handle 0 is never a valid target.
  EXPECT_FALSE(platform::postMessage(0, 1280, 0, 1));
}

#ifndef _WIN32
// Ctrl-C and a plain kill both reach the window; ChildProcess::requestEnd
// covers the request that stands for them on Windows.
TEST(MessageWindow, TerminationSignalsArePostedToTheWindow) {
  constexpr std::int64_t kEnd = 0x8001;
  auto window = platform::MessageWindow::create();
  ASSERT_TRUE(window);
  // The process keeps running after each raise, so the installed handling replaces the default
  // action and posts kEnd instead.
  platform::postOnTerminationRequest(window->handle(), kEnd);
  for (int signal : {SIGINT, SIGTERM}) {
    std::raise(signal);
    EXPECT_TRUE(waitForMessage(*window, [](const WindowMessage& m) { return m.message == kEnd; }))
        << signal;
  }
}
#endif

}  // namespace
