#include "control/event_feed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "control/web_server.h"
#include "raw_connection.h"

namespace {

using namespace std::chrono_literals;
using control_test::RawConnection;
using util::EventFeed;

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(EventFeed, AClientThatFallsBehindIsDroppedAndTheOthersGetEverything) {
  EventFeed feed(EventFeed::Limits{100, 15s});
  const EventFeed::Event event = EventFeed::event("line", R"({"n":1})");
  EXPECT_EQ(*event, "event: line\ndata: {\"n\":1}\n\n");
  ASSERT_EQ(event->size(), 27u);

  auto reader = feed.subscribe({EventFeed::event("clear", "{}")});
  auto stalled = feed.subscribe({});
  EXPECT_EQ(feed.clientCount(), 2u);
  std::string read;
  ASSERT_TRUE(reader->take(read, 0ms));
  EXPECT_EQ(read, "event: clear\ndata: {}\n\n");

  // Three events fit in the stalled client's 100 bytes, the fourth does not.
  for (int i = 0; i < 10; ++i) {
    feed.publish(event);
    std::string taken;
    ASSERT_TRUE(reader->take(taken, 0ms));
    EXPECT_EQ(taken, *event);
  }
  EXPECT_TRUE(stalled->dropped());
  std::string nothing;
  EXPECT_FALSE(stalled->take(nothing, 0ms));
  EXPECT_EQ(nothing, "");
  EXPECT_EQ(feed.clientCount(), 1u);

  // Nothing waiting: the time runs out with nothing taken, the stream goes on.
  std::string idle;
  EXPECT_TRUE(reader->take(idle, 1ms));
  EXPECT_EQ(idle, "");

  feed.close();
  EXPECT_FALSE(reader->take(idle, 0ms));
  EXPECT_FALSE(feed.subscribe({})->take(idle, 0ms));
  EXPECT_EQ(feed.clientCount(), 0u);
}

// The feed served by the control service, as the console's stream is.
class Streams : public util::WebServer::Delegate {
 public:
  explicit Streams(EventFeed::Limits limits) : feed(limits) {}
  void handleRequest(const httplib::Request&, httplib::Response& response) override {
    feed.serve(feed.subscribe({}), response);
  }
  EventFeed feed;
};

TEST(EventStream, ABrowserThatStopsReadingIsDroppedWhileTheLogGoesOn) {
  Streams streams(EventFeed::Limits{256 * 1024, 15s});
  auto server = std::make_unique<util::WebServer>();
  ASSERT_TRUE(server->start({{"/events", "GET"}}, &streams, 0));

  // One client reads everything; the other sends its request and then never
  // reads, until the buffers between it and the service are full.
  std::mutex mutex;
  std::string received;
  std::atomic<std::size_t> received_bytes{0};
  std::thread reader([&] {
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(60, 0);
    client.Get("/events", [&](const char* data, std::size_t length) {
      std::lock_guard lock(mutex);
      received.append(data, length);
      received_bytes = received.size();
      return true;
    });
  });
  RawConnection stalled(server->port());
  ASSERT_TRUE(stalled.connected());
  stalled.send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  for (int i = 0; i < 1000 && streams.feed.clientCount() < 2; ++i) std::this_thread::sleep_for(5ms);
  ASSERT_EQ(streams.feed.clientCount(), 2u);

  // The log: 32 MiB in lines of 16 KiB, each published once the reading
  // client has had the one before, so that only the stalled one lags.
  const EventFeed::Event line =
      EventFeed::event("line", "\"" + std::string(16 * 1024 - 32, 'x') + "\"");
  constexpr int kLines = 2048;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  for (int i = 1; i <= kLines; ++i) {
    streams.feed.publish(line);
    while (received_bytes < i * line->size() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50us);
    }
  }
  ASSERT_EQ(received_bytes, kLines * line->size()) << "the reading client fell behind";
  EXPECT_EQ(streams.feed.clientCount(), 1u) << "the stalled client is still fed";

  // Its stream has ended: what had reached it, then the end of the connection.
  bool closed = false;
  const std::string stalled_got = stalled.readAll(30s, &closed);
  EXPECT_TRUE(closed);
  EXPECT_LT(countOf(stalled_got, "event: line"), static_cast<std::size_t>(kLines));

  streams.feed.close();
  reader.join();
  EXPECT_EQ(countOf(received, "event: line"), static_cast<std::size_t>(kLines));
  server.reset();
}

}  // namespace
