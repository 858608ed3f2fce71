/*
 * Gives tests two ways to wait without hanging: waitForMessage pumps a MessageWindow's queue until
 * a wanted message arrives, and waitUntil polls a condition. Both give up after 10 seconds and
 * report by their return value whether the awaited thing came.
 */
#ifndef TOLVANE_TESTS_PLATFORM_WINDOW_WAIT_H_
#define TOLVANE_TESTS_PLATFORM_WINDOW_WAIT_H_

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/message_window.h"

// Pumps `window` until a message satisfies `wanted` or 10 s pass; every
// message seen is appended to `seen`.
inline bool waitForMessage(platform::MessageWindow& window,
                           const std::function<bool(const platform::WindowMessage&)>& wanted,
                           std::vector<platform::WindowMessage>* seen = nullptr) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool found = false;
  while (!found && std::chrono::steady_clock::now() < deadline) {
    window.pump([&](const platform::WindowMessage& m) -> std::int64_t {
      if (seen) seen->push_back(m);
      if (wanted(m)) found = true;
      return 0;
    });
    // The pause comes only while nothing matched, so a found message returns at once; the short
    // sleep keeps the loop from spinning on an empty queue.
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return found;
}

inline bool waitUntil(const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The condition is tested before the deadline, so a condition that is already true returns true
  // even when the clock has run past 10 s.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

#endif  // TOLVANE_TESTS_PLATFORM_WINDOW_WAIT_H_
