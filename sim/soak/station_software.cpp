/*
 * Plays the station software through a message window whose loop runs on its own thread.
 * handleMessage counts acknowledgements by lParam, records each start and the proxy's handle, and
 * notes WM_CLOSE, then wakes every waiter on changed_. Every member state is read and written
 * under mutex_. deliver removes the old answer file, writes the request, posts the station's
 * number, waits for the count to pass the one seen before posting, and reads the answer.
 */
#include "station_software.h"

#include <system_error>

#include "request_writer.h"
#include "screen.h"

namespace soak {

using Clock = std::chrono::steady_clock;

std::unique_ptr<StationSoftware> StationSoftware::create(std::filesystem::path txtFolder) {
  auto window = platform::MessageWindow::create();
  if (!window) return nullptr;
  return std::unique_ptr<StationSoftware>(
      new StationSoftware(std::move(window), std::move(txtFolder)));
}

StationSoftware::StationSoftware(std::unique_ptr<platform::MessageWindow> window,
                                 std::filesystem::path txtFolder)
    : window_(std::move(window)), txt_(std::move(txtFolder)) {
  // The loop thread calls handleMessage for every message, so the counters change on that thread
  // only.
  loop_ = std::thread([this] {
    window_->run([this](const platform::WindowMessage& m) { return handleMessage(m); });
  });
}

StationSoftware::~StationSoftware() {
  // postQuit ends the window's run so the join can return.
  window_->postQuit();
  loop_.join();
}

std::int64_t StationSoftware::handleMessage(const platform::WindowMessage& message) {
  {
    std::lock_guard lock(mutex_);
    if (message.message == WM_AGENT_NOTIFY) {
      // operator[] starts a new lParam's count at zero.
      ++received_[message.lParam];
    } else if (message.message == kStationSoftwareStarted) {
      // The proxy's handle from the start message is where every later post goes.
      proxy_ = message.lParam;
      ++starts_;
    } else if (message.message == WM_CLOSE) {
      closed_ = true;
    }
  }
  changed_.notify_all();
  return 0;
}

std::uint64_t StationSoftware::starts() {
  std::lock_guard lock(mutex_);
  return starts_;
}

bool StationSoftware::awaitStart(std::uint64_t seen, std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // A give-up also ends the wait, but the result re-checks starts_, so giving up returns false.
  changed_.wait_for(lock, limit, [&] { return starts_ > seen || gave_up_; });
  return starts_ > seen;
}

void StationSoftware::announce() {
  {
    std::lock_guard lock(mutex_);
    // Posted under the lock, so no post() call can slip between the announcement and the release
    // of the hold.
    platform::postMessage(proxy_, WM_AGENT_NOTIFY, 0, window_->handle());
    held_ = false;
  }
  changed_.notify_all();
}

void StationSoftware::hold() {
  std::lock_guard lock(mutex_);
  held_ = true;
}

// Posts under the lock that hold() takes, so that no notification is still
// on its way once hold() has returned.
bool StationSoftware::post(std::int64_t lParam) {
  std::unique_lock lock(mutex_);
  // Blocks while held; after giveUp it returns false without posting.
  changed_.wait(lock, [&] { return !held_ || gave_up_; });
  return !gave_up_ && platform::postMessage(proxy_, WM_AGENT_NOTIFY, 0, lParam);
}

void StationSoftware::giveUp() {
  {
    std::lock_guard lock(mutex_);
    gave_up_ = true;
  }
  changed_.notify_all();
}

std::uint64_t StationSoftware::received(std::int64_t value) {
  std::lock_guard lock(mutex_);
  return received_[value];
}

bool StationSoftware::awaitCount(std::int64_t value, std::uint64_t above,
                                 std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, limit, [&] { return received_[value] > above || gave_up_; });
  return received_[value] > above;
}

Delivery StationSoftware::deliver(int station, const std::string& bytes,
                                  std::chrono::milliseconds limit) {
  Delivery delivery;
  std::error_code ignored;
  std::filesystem::remove(txt_ / ("R" + std::to_string(station) + ".TXT"), ignored);
  if (!station::writeRequestBytes(txt_, station, bytes)) return delivery;
  delivery.written = true;

  // Read before posting, so an acknowledgement that arrives at once still counts: with 5 seen, the
  // wait ends at 6.
  const std::uint64_t seen = received(station);
  if (!post(station)) return delivery;
  const Clock::time_point posted = Clock::now();
  delivery.acknowledged = awaitCount(station, seen, limit);
  delivery.latency = Clock::now() - posted;
  if (!delivery.acknowledged) return delivery;
  // Acknowledgements beyond the one expected: 5 seen and 7 received gives 1.
  delivery.extraAcknowledgements = static_cast<int>(received(station) - seen - 1);
  // An acknowledged request whose answer file cannot be read leaves `answer` empty.
  if (std::optional<station::Answer> answer = station::readAnswer(txt_, station)) {
    std::vector<std::string> lines = {answer->header};
    lines.insert(lines.end(), answer->lines.begin(), answer->lines.end());
    delivery.answer = std::move(lines);
  }
  return delivery;
}

bool StationSoftware::echo(std::chrono::milliseconds limit) {
  // Echoes use lParam 11 and are counted apart from the stations' requests.
  const std::uint64_t seen = received(11);
  return post(11) && awaitCount(11, seen, limit);
}

bool StationSoftware::awaitClose(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // True only when WM_CLOSE arrived within the limit.
  return changed_.wait_for(lock, limit, [&] { return closed_; });
}

}  // namespace soak
