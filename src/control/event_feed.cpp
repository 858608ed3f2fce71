/*
 * Keeps one bounded queue of shared event texts for each Server-Sent Events client. publish pushes
 * each event to every live subscription, and serve's content provider takes whatever has queued,
 * waiting up to keepAlive, and writes it to the connection. The feed holds its clients only
 * weakly, so a subscription lives as long as the stream that holds it. Gone or dropped clients are
 * pruned under the feed's mutex whenever the list is walked.
 */
#include "control/event_feed.h"

#include <algorithm>

namespace util {

void EventFeed::Subscription::push(const Event& event) {
  {
    std::lock_guard lock(mutex_);
    if (dropped_ || ended_) return;
    // The bound counts all queued bytes, the backlog included. With the default 16 MiB, a client
    // already holding 16 MiB minus 10 bytes that gets an 11-byte event is dropped, and its whole
    // queue is freed rather than trimmed.
    if (bytes_ + event->size() > max_bytes_) {
      dropped_ = true;
      queue_.clear();
      bytes_ = 0;
    } else {
      queue_.push_back(event);
      bytes_ += event->size();
    }
  }
  // The notify comes after the lock is released, so the woken taker does not block at once on
  // mutex_.
  ready_.notify_one();
}

void EventFeed::Subscription::end() {
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    queue_.clear();
    bytes_ = 0;
  }
  ready_.notify_one();
}

bool EventFeed::Subscription::take(std::string& out, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  // When the wait times out with nothing queued, this still returns true and leaves `out`
  // unchanged; serve turns that into a keep-alive comment.
  ready_.wait_for(lock, wait, [this] { return !queue_.empty() || dropped_ || ended_; });
  if (dropped_ || ended_) return false;
  out.reserve(out.size() + bytes_);
  for (const Event& event : queue_) out += *event;
  queue_.clear();
  bytes_ = 0;
  return true;
}

bool EventFeed::Subscription::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

EventFeed::Event EventFeed::event(std::string_view name, std::string_view data) {
  std::string text;
  text.reserve(name.size() + data.size() + 16);
  text.append("event: ").append(name).append("\ndata: ").append(data).append("\n\n");
  return std::make_shared<const std::string>(std::move(text));
}

void EventFeed::publish(const Event& event) {
  std::lock_guard lock(mutex_);
  prune();
  for (const auto& client : clients_) {
    if (auto subscription = client.lock()) subscription->push(event);
  }
}

std::shared_ptr<EventFeed::Subscription> EventFeed::subscribe(const std::vector<Event>& backlog) {
  auto subscription = std::make_shared<Subscription>(limits_.maxQueuedBytes);
  // The backlog is pushed before the feed's lock is taken, and the subscription is not yet listed,
  // so a long backlog does not hold up publish.
  for (const Event& event : backlog) subscription->push(event);
  std::lock_guard lock(mutex_);
  if (closed_) {
    subscription->end();
  } else {
    prune();
    clients_.push_back(subscription);
  }
  return subscription;
}

void EventFeed::serve(std::shared_ptr<Subscription> subscription,
                      httplib::Response& response) const {
  response.set_header("Cache-Control", "no-store");
  response.set_chunked_content_provider(
      "text/event-stream",
      [subscription, keep_alive = limits_.keepAlive](std::size_t, httplib::DataSink& sink) {
        std::string out;
        if (!subscription->take(out, keep_alive)) return false;
        // A line starting with ':' is an SSE comment, which browsers ignore. Writing it lets a
        // failed write show that the client has gone.
        if (out.empty()) out = ":\n\n";
        return sink.write(out.data(), out.size());
      });
}

void EventFeed::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  for (const auto& client : clients_) {
    if (auto subscription = client.lock()) subscription->end();
  }
  clients_.clear();
}

std::size_t EventFeed::clientCount() {
  std::lock_guard lock(mutex_);
  prune();
  return clients_.size();
}

void EventFeed::prune() {
  clients_.erase(std::remove_if(clients_.begin(), clients_.end(),
                                [](const std::weak_ptr<Subscription>& client) {
                                  auto subscription = client.lock();
                                  return !subscription || subscription->dropped();
                                }),
                 clients_.end());
}

}  // namespace util
