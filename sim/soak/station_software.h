#ifndef TOLVANE_SIM_SOAK_STATION_SOFTWARE_H_
#define TOLVANE_SIM_SOAK_STATION_SOFTWARE_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_window.h"

namespace soak {

// What the program started as the station software (this program under the
// name WX.exe) posts to the soak's window: the proxy has started the station
// software; lParam is the proxy's window handle.
inline constexpr std::int64_t kStationSoftwareStarted = 0x8001;  // WM_APP + 1

// The variable through which that program finds the soak's window: the proxy
// hands its environment on to the station software it starts.
inline constexpr const char* kSoakWindowVariable = "TOLVANE_SOAK_WINDOW";

// One request of a base station carried through: whether it was
// acknowledged, and the response file read after the acknowledgement.
struct Delivery {
  bool written = false;       // the request file could be written
  bool acknowledged = false;  // within the limit
  int extraAcknowledgements = 0;
  std::optional<std::vector<std::string>> answer;  // header first, ANSI code page
  std::chrono::steady_clock::duration latency{};
};

// The soak in the place of the station software: one window, known to the
// proxy as the station software's, through which the eight base stations'
// requests go as the real program sends them: the request file T<n>.TXT
// written whole, message 1280 with lParam n posted, the acknowledgement
// awaited, then R<n>.TXT read. The answer file is removed before each
// request, so an answer read is one written for it.
//
// Every time the proxy starts the station software (at its own start and
// after each base-data update) the window is announced to it anew, and no
// notification may reach the proxy between that start and the announcement
// (the proxy takes the first message after a start as the handle): hold()
// stops notifications before an update, announce() lets them go on.
class StationSoftware {
 public:
  // Nothing when the window cannot be created.
  static std::unique_ptr<StationSoftware> create(std::filesystem::path txtFolder);
  ~StationSoftware();
  StationSoftware(const StationSoftware&) = delete;
  StationSoftware& operator=(const StationSoftware&) = delete;

  platform::WindowHandle handle() const { return window_->handle(); }

  // How many times the proxy has started the station software so far.
  std::uint64_t starts();
  // Waits until it has been started more than `seen` times.
  bool awaitStart(std::uint64_t seen, std::chrono::milliseconds limit);
  // Tells the proxy this window's handle and lets notifications go again.
  void announce();
  // Holds every notification back until announce(); when it returns, none
  // is on its way.
  void hold();

  // One request of base station `station` (1 to 8). One caller per station
  // at a time.
  Delivery deliver(int station, const std::string& bytes, std::chrono::milliseconds limit);
  // Message 11 posted and its echo awaited; false when none came.
  bool echo(std::chrono::milliseconds limit);

  // The proxy is gone: every wait ends at once, unanswered, and nothing more
  // is posted.
  void giveUp();

  // Acknowledgements received so far for lParam `value` (1 to 8, or 11).
  std::uint64_t received(std::int64_t value);
  // Whether the proxy closed the window (WM_CLOSE) and when, at most
  // `limit` from now.
  bool awaitClose(std::chrono::milliseconds limit);

 private:
  explicit StationSoftware(std::unique_ptr<platform::MessageWindow> window,
                           std::filesystem::path txtFolder);
  std::int64_t handleMessage(const platform::WindowMessage& message);
  bool post(std::int64_t lParam);
  bool awaitCount(std::int64_t value, std::uint64_t above, std::chrono::milliseconds limit);

  std::unique_ptr<platform::MessageWindow> window_;
  const std::filesystem::path txt_;
  std::thread loop_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::int64_t, std::uint64_t> received_;  // by lParam
  std::uint64_t starts_ = 0;
  platform::WindowHandle proxy_ = 0;
  bool held_ = true;  // until the first announcement
  bool closed_ = false;
  bool gave_up_ = false;
};

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_STATION_SOFTWARE_H_
