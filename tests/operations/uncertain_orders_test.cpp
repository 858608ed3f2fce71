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
    return folder_.parent_path() / "config" / "flow_numbers.json";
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

// The file holds the entries that are fresh when it is written, each as it
// stands: it never grows beyond five minutes of orders.
TEST_F(UncertainOrders, TheFileHoldsTheFreshEntries) {
  auto now = std::chrono::system_clock::time_point(std::chrono::milliseconds(1767261600000));
  processor_->flowNumbers().setClock([&now] { return now; });
  EXPECT_EQ(order("00000042", kDish), kOrdered);
  EXPECT_EQ(nlohmann::json::parse(fileContents(flowNumberFile())),
            nlohmann::json::parse(R"({"00000042":{"madeAt":1767261600000,"state":"placed"}})"));
  now += 6min;
  server_->faults().set(kOrder, Fault{.mode = "refuse", .times = 1});
  EXPECT_EQ(order("00000043", kDish), (std::vector<std::string>{"点菜失败！", "模拟拒绝"}));
  EXPECT_EQ(order("00000044", kDish), kOrdered);
  EXPECT_EQ(nlohmann::json::parse(fileContents(flowNumberFile())),
            nlohmann::json::parse(R"({"00000044":{"madeAt":1767261960000,"state":"placed"}})"));
  processor_->flowNumbers().setClock(nullptr);
}

TEST_F(UncertainOrders, AMissingOrCorruptFileIsOneErrorLineAndAnEmptyFilter) {
  // The fixture's proxy started without a file, and wrote one.
  EXPECT_EQ(linesMentioning("下单流水号记录文件"), 1u);
  EXPECT_EQ(fileContents(flowNumberFile()), "{}\n");

  EXPECT_EQ(order("00000042", kDish), kOrdered);
  processor_.reset();
  std::ofstream(flowNumberFile(), std::ios::binary | std::ios::trunc) << R"({"00000042":{"madeAt")";
  startProcessor(server_->port());
  EXPECT_EQ(linesMentioning("下单流水号记录文件"), 2u);
  EXPECT_TRUE(log_.mentions("读取下单流水号记录文件["));
  signIn();
  EXPECT_EQ(order("00000042", kDish), kOrdered);
  EXPECT_EQ(ordersPlaced(), 2u);
}

}  // namespace
