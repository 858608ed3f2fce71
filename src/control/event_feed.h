#ifndef TOLVANE_CONTROL_EVENT_FEED_H_
#define TOLVANE_CONTROL_EVENT_FEED_H_

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace util {

// Server-Sent Events for any number of browser clients. Each client has a
// queue of its own that publish() only appends to, so the publisher (the
// log, on the window's thread) never waits for a client. A client whose
// queue would grow past its bound, because it reads slower than events come
// or not at all, is dropped: its queue is freed and its stream ends; a
// browser then connects again and starts afresh with its backlog.
//
// Thread-safe. Streams run on the control service's connection threads.
class EventFeed {
 public:
  struct Limits {
    // Text waiting for one client, its backlog included.
    std::size_t maxQueuedBytes = 16 * 1024 * 1024;
    // A comment is sent when nothing else was for this long, so that a
    // client that has gone is noticed.
    std::chrono::milliseconds keepAlive{15000};
  };

  using Event = std::shared_ptr<const std::string>;

  // One client's queue.
  class Subscription {
   public:
    explicit Subscription(std::size_t max_bytes) : max_bytes_(max_bytes) {}

    // Appends unless the queue would pass its bound; then drops the client.
    void push(const Event& event);
    // Ends the stream (the feed closes).
    void end();
    // Waits up to `wait` for events and moves them all into `out`, in order
    // (nothing when the time ran out). False once the client was dropped or
    // the stream ended.
    bool take(std::string& out, std::chrono::milliseconds wait);
    bool dropped() const;

   private:
    const std::size_t max_bytes_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Event> queue_;
    std::size_t bytes_ = 0;
    bool dropped_ = false;
    bool ended_ = false;
  };

  EventFeed() : EventFeed(Limits{}) {}
  explicit EventFeed(Limits limits) : limits_(limits) {}
  // Ends every stream.
  ~EventFeed() { close(); }
  EventFeed(const EventFeed&) = delete;
  EventFeed& operator=(const EventFeed&) = delete;

  // One event in the stream's text form: "event: <name>\ndata: <data>\n\n".
  // `data` must hold no line end (compact JSON holds none).
  static Event event(std::string_view name, std::string_view data);

  // Queues `event` for every client.
  void publish(const Event& event);

  // A new client whose queue starts with `backlog`, oldest first. After
  // close(), one whose stream ends at once.
  std::shared_ptr<Subscription> subscribe(const std::vector<Event>& backlog);

  // Answers `response` with the stream of `subscription` (content type
  // "text/event-stream", chunked, not cached). It ends when the client is
  // dropped or goes away, or when the feed closes.
  void serve(std::shared_ptr<Subscription> subscription, httplib::Response& response) const;

  // Ends every stream, now and to come: to be called before the control
  // service that runs them stops, which waits for them.
  void close();

  // Clients subscribed, not dropped, not gone.
  std::size_t clientCount();

 private:
  void prune();  // called under mutex_

  const Limits limits_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<Subscription>> clients_;
  bool closed_ = false;
};

}  // namespace util

#endif  // TOLVANE_CONTROL_EVENT_FEED_H_
