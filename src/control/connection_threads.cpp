#include "control/connection_threads.h"

#include <system_error>
#include <utility>

#include "platform/crash.h"
#include "platform/stream_socket.h"

namespace util {

bool ConnectionThreads::start(std::intptr_t socket, std::function<void()> serve) {
  std::lock_guard lock(mutex_);
  if (stopped_) return false;
  // Threads that have ended are joined as new ones start.
  for (auto it = served_.begin(); it != served_.end();) {
    if (it->finished) {
      it->thread.join();
      it = served_.erase(it);
    } else {
      ++it;
    }
  }
  if (served_.size() >= limit_) return false;
  Served& served = served_.emplace_back();
  served.socket = socket;
  // The socket is closed under the lock, so that stopAll never shuts down a
  // socket number that the system has handed out again.
  try {
    served.thread = std::thread([this, &served, serve = std::move(serve)] {
      {
        platform::CrashStack crash_stack;
        serve();
      }
      std::lock_guard finished(mutex_);
      platform::closeSocket(served.socket);
      served.finished = true;
    });
  } catch (const std::system_error&) {  // no thread to be had: turned away like one too many
    served_.pop_back();
    return false;
  }
  return true;
}

void ConnectionThreads::stopAll() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    stopped_ = true;
    for (Served& served : served_) {
      if (!served.finished) platform::shutdownSocket(served.socket);
    }
  }
  // No thread is started any more, so the list stays as it is.
  for (Served& served : served_) served.thread.join();
  served_.clear();
}

}  // namespace util
