// Orders whose outcome the proxy does not know, and the flow numbers across
// a restart of the proxy.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "lsclient/actions.h"
#include "support/ordering_fixture.h"
#include "testing/file_contents.h"

namespace {

using namespace std::chrono_literals;

const std::string kOrder = ls_action::kDinnerAddItemAndOrder;
const std::vector<std::string> kDuplicate = {"因为基站信号异常", "收到流水号重复订单",
                                             "可能已下单成功", "请人工再次确认"};
const std::vector<std::string> kOrdered = {"点菜成功！"};
const std::vector<std::string> kFailed = {"点菜失败！"};
const std::vector<KeyedDish> kDish = {{"10001", "1"}};

class UncertainOrders : public OrderingTest {
 protected:
  // The orders placed on table 5 since the shop opened.
  std::size_t ordersPlaced() {
    return server_->withFloor([](Shop&, Floor& floor) {
      return floor.ordersOfTable("T0005").front()->batches.size() - 1;
    });
  }

  std::filesystem::path flowNumberFile() const {
    return folder_.parent_path() / "config" / "flow_numbers.jsonl";
  }

  std::size_t linesMentioning(const std::string& part) const {
    std::size_t count = 0;
    for (const auto& [level, line] : log_.lines()) {
      if (line.find(part) != std::string::npos) ++count;
    }
    return count;
  }
};

class UnansweredOrders : public UncertainOrders,
                         public ::testing::WithParamInterface<const char*> {};

// The local server placed the order and its answer never came: the wait ran
// out ("actSilent"), or the connection dropped ("actClose").
TEST_P(UnansweredOrders, MayHaveBeenPlacedAndAreNotPlacedAgain) {
  restart(300ms);
  signIn();
  server_->faults().set(kOrder, Fault{.mode = GetParam(), .times = 1});
  EXPECT_EQ(order("00000042", kDish), kFailed);
  EXPECT_TRUE(log_.has(kLogError, "下单结果未知，流水号[00000042]记为可能已下单"));
  EXPECT_EQ(order("00000042", kDish), kDuplicate);
  EXPECT_EQ(ordersPlaced(), 1u);
  EXPECT_EQ(server_->receivedBodies(kOrder).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Faults, UnansweredOrders, ::testing::Values("actSilent", "actClose"));

TEST_F(UncertainOrders, AnAcceptedOrderIsRememberedAcrossARestart) {
  EXPECT_EQ(order("00000042", kDish), kOrdered);
  restart();
  // Before the sign-in check, as ever.
  EXPECT_EQ(order("00000042", kDish), kDuplicate);
  signIn();
  EXPECT_EQ(order("00000042", kDish), kDuplicate);
  EXPECT_EQ(order("00000043", kDish), kOrdered);
  EXPECT_EQ(ordersPlaced(), 2u);
}

TEST_F(UncertainOrders, ARefusedOrderIsFreeAgainAcrossARestart) {
  server_->faults().set(kOrder, Fault{.mode = "refuse", .errorMsg = "", .times = 1});
  EXPECT_EQ(order("00000042", kDish), kFailed);
  restart();
  signIn();
  EXPECT_EQ(order("00000042", kDish), kOrdered);
  EXPECT_EQ(ordersPlaced(), 1u);
}

// Every change is a line of the journal; a restart compacts it to the
// entries still fresh, so it never grows beyond five minutes of orders.
TEST_F(UncertainOrders, TheJournalKeepsEachChangeAndIsCompactedAtStart) {
  using std::chrono::system_clock;
  auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(system_clock::now()) - 6min;
  processor_->flowNumbers().setClock([&now] { return now; });
  auto line = [&](const std::string& flow, const std::string& state) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    return R"({"flowNumber":")" + flow + R"(","madeAt":)" + std::to_string(ms.count()) +
           R"(,"state":")" + state + "\"}\n";
  };
  EXPECT_EQ(order("00000042", kDish), kOrdered);
  std::string expected = line("00000042", "inFlight") + line("00000042", "placed");
  now += 6min;
  server_->faults().set(kOrder, Fault{.mode = "refuse", .times = 1});
  EXPECT_EQ(order("00000043", kDish), (std::vector<std::string>{"点菜失败！", "模拟拒绝"}));
  EXPECT_EQ(order("00000044", kDish), kOrdered);
  expected += line("00000043", "inFlight") + line("00000043", "dropped") +
              line("00000044", "inFlight") + line("00000044", "placed");
  EXPECT_EQ(fileContents(flowNumberFile()), expected);

  restart();
  EXPECT_EQ(fileContents(flowNumberFile()), line("00000044", "placed"));
}

TEST_F(UncertainOrders, AMissingOrCorruptFileIsOneErrorLineAndAnEmptyFilter) {
  // The fixture's proxy started without a file, and wrote one.
  EXPECT_EQ(linesMentioning("下单流水号记录文件"), 1u);
  EXPECT_EQ(fileContents(flowNumberFile()), "");

  EXPECT_EQ(order("00000042", kDish), kOrdered);
  processor_.reset();
  std::ofstream(flowNumberFile(), std::ios::binary | std::ios::app) << "{\"flowNumber\":7}\n";
  startProcessor(server_->port());
  EXPECT_EQ(linesMentioning("下单流水号记录文件"), 2u);
  EXPECT_TRUE(log_.mentions("读取下单流水号记录文件["));
  signIn();
  EXPECT_EQ(order("00000042", kDish), kOrdered);
  EXPECT_EQ(ordersPlaced(), 2u);
}

// A line the program's end cut short is an append that never completed: the
// lines before it stand.
TEST_F(UncertainOrders, ALastLineCutShortIsPassedOver) {
  EXPECT_EQ(order("00000042", kDish), kOrdered);
  processor_.reset();
  std::ofstream(flowNumberFile(), std::ios::binary | std::ios::app)
      << R"({"flowNumber":"00000043","madeAt":17)";
  restart();
  EXPECT_EQ(linesMentioning("下单流水号记录文件"), 1u);  // the fixture's first start only
  EXPECT_EQ(order("00000042", kDish), kDuplicate);
}

}  // namespace
