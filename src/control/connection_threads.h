#ifndef TOLVANE_CONTROL_CONNECTION_THREADS_H_
#define TOLVANE_CONTROL_CONNECTION_THREADS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace util {

// The threads that serve a listener's connections, one thread per
// connection, so that a client that is slow or idle holds up nothing but its
// own thread. At most `limit` run at a time. Each thread can leave a crash
// dump even when its own stack is what overflowed.
class ConnectionThreads {
 public:
  explicit ConnectionThreads(std::size_t limit) : limit_(limit) {}
  ~ConnectionThreads() { stopAll(); }
  ConnectionThreads(const ConnectionThreads&) = delete;
  ConnectionThreads& operator=(const ConnectionThreads&) = delete;

  // Runs `serve` on a thread of its own and closes `socket` after it. False,
  // with nothing started and the socket left to the caller, when `limit`
  // connections are being served or stopAll has run.
  bool start(std::intptr_t socket, std::function<void()> serve);

  // Shuts down the socket of every connection still served, so that what
  // waits on it wakes up, and waits for all the threads to end.
  void stopAll();

 private:
  struct Served {
    std::thread thread;
    std::intptr_t socket = 0;
    bool finished = false;  // its socket closed
  };

  std::mutex mutex_;
  std::list<Served> served_;
  std::size_t limit_;
  bool stopped_ = false;
};

}  // namespace util

#endif  // TOLVANE_CONTROL_CONNECTION_THREADS_H_
