#ifndef TOLVANE_TESTS_OPERATIONS_SUPPORT_SHOP_FLOOR_FIXTURE_H_
#define TOLVANE_TESTS_OPERATIONS_SUPPORT_SHOP_FLOOR_FIXTURE_H_

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/json_fields.h"
#include "common/text.h"
#include "support/sample_shop_fixture.h"

// One handheld request on the sample shop's floor: who asks, what was done
// before, what the handheld reads, what reached the local server and how the
// floor looks afterwards.
struct FloorCase {
  std::string name;
  std::string user = {};  // "<employee> <password>" signed in on machine 001; empty: nobody
  std::vector<std::pair<std::string, std::string>> before = {};  // run first: header, line
  std::optional<std::pair<std::string, Fault>> fault = {};       // for this request's action
  std::string header = {};
  std::string line = {};
  std::vector<std::string> answer = {};
  std::vector<std::string> sent = {};  // the actions the request made, in order
  // Per action, members its last envelope must hold (others may be there).
  std::map<std::string, nlohmann::json> envelopes = {};
  // Tables afterwards, as floorLine gives them.
  std::vector<std::string> floor = {};
};

inline void PrintTo(const FloorCase& c, std::ostream* os) {
  *os << c.name;
}

inline Fault refusal(const std::string& message, const std::string& code = "SIM_REFUSED") {
  return Fault{.mode = "refuse", .errorCode = code, .errorMsg = message, .times = 1};
}
inline Fault noAnswer() {
  return Fault{.mode = "close", .times = 1};
}

// `text` padded with blanks to `width` bytes of the request file's code page.
inline std::string column(const std::string& text, std::size_t width) {
  const std::size_t bytes = utf8ToAnsi(text).size();
  return text + std::string(bytes < width ? width - bytes : 0, ' ');
}

// The members of `actual` that `shape` names, recursively into objects.
inline nlohmann::json projected(const nlohmann::json& actual, const nlohmann::json& shape) {
  if (!shape.is_object() || !actual.is_object()) return actual;
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : shape.items()) {
    if (actual.contains(key)) out[key] = projected(actual[key], value);
  }
  return out;
}

// The sample shop's server and a processor whose cache holds the shop's
// exported catalogue. Every request the server receives is kept.
class ShopFloorTest : public SampleShopTest {
 protected:
  void SetUp() override {
    SampleShopTest::SetUp();
    if (HasFailure()) return;
    processor_->syncBaseData();
    ASSERT_TRUE(processor_->cache().get<TableInfoDTO>("0005"));
    server_->watchRequests([this](const ActionCall& call) {
      std::lock_guard lock(received_mutex_);
      received_.push_back({{"action", call.action},
                           {"header", json_fields::toJson(call.header)},
                           {"body", call.body}});
    });
  }

  // Runs `c` through station 1 as machine 001; the envelopes its request
  // sent.
  std::vector<nlohmann::json> run(const FloorCase& c) {
    if (!c.user.empty()) {
      const std::size_t blank = c.user.find(' ');
      const std::vector<std::string> answer =
          ask(1, "DL   001",
              {"0000000001 " + c.user.substr(0, blank) + " " + c.user.substr(blank + 1)});
      EXPECT_TRUE(answer.size() == 1 && answer[0].rfind("1 ", 0) == 0) << "sign-in refused";
    }
    for (const auto& [header, line] : c.before) ask(1, header, {line});
    if (c.fault) server_->faults().set(c.fault->first, c.fault->second);
    takeReceived();

    EXPECT_EQ(ask(1, c.header, {c.line}), c.answer);
    const std::vector<nlohmann::json> received = takeReceived();
    std::vector<std::string> actions;
    for (const nlohmann::json& envelope : received) actions.push_back(envelope["action"]);
    EXPECT_EQ(actions, c.sent);
    for (const auto& [action, shape] : c.envelopes) {
      SCOPED_TRACE(action);
      nlohmann::json last;
      for (const nlohmann::json& envelope : received) {
        if (envelope["action"] == action) last = envelope;
      }
      EXPECT_EQ(projected(last, shape), shape);
    }
    for (const std::string& expected : c.floor) {
      EXPECT_EQ(floorLine(expected.substr(0, expected.find(':'))), expected);
    }
    return received;
  }

  // "T0005: ORD000001 (3 guests, 2 batches, 0 in cart)": the orders open on
  // a table, oldest first; "T0001:" when it has none.
  std::string floorLine(const std::string& tableId) {
    return server_->withFloor([&](const Shop&, Floor& floor) {
      std::string line = tableId + ":";
      const char* separator = " ";
      for (const FloorOrder* order : floor.ordersOfTable(tableId)) {
        line += separator + order->orderId + " (" + std::to_string(order->dinersNum) + " guests, " +
                std::to_string(order->batches.size()) + " batches, " +
                std::to_string(order->cart.size()) + " in cart)";
        separator = ", ";
      }
      return line;
    });
  }

  // The envelopes received since the last call, in arrival order.
  std::vector<nlohmann::json> takeReceived() {
    std::lock_guard lock(received_mutex_);
    return std::exchange(received_, {});
  }

 private:
  std::mutex received_mutex_;
  std::vector<nlohmann::json> received_;
};

#endif  // TOLVANE_TESTS_OPERATIONS_SUPPORT_SHOP_FLOOR_FIXTURE_H_
