/*
 * Runs the TC, CPCC and GT handlers against a seeded local server; by their answers and actions
 * they return, urge and tally-mark dishes. Each case opens one order on table T0001 in two
 * batches, marks the S002 item returned and may arm a one-shot refusal of one action. It then
 * sends a request line from machine 005 unless the case names another. The test compares the
 * response file, the actions received after that setup and, where a check is given, the order left
 * on the floor. The sent lists show how far each handler got: the table list, then the cart, then
 * the change itself.
 */
#include "operations/follow_ups.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "lsclient/actions.h"
#include "support/seeded_floor_fixture.h"

namespace {

// Action names as the server records them; each case's sent list is compared against these.
const std::string kTables = ls_action::kQueryTableList;
const std::string kCart = ls_action::kQueryCart;
const std::string kReturn = ls_action::kBatchReturnGoods;
const std::string kUrge = ls_action::kUrgeDish;
const std::string kFinish = ls_action::kFinishDish;

// The lines of TC, CPCC and GT in their columns.
std::string returnLine(const std::string& table, const std::string& dish,
                       const std::string& quantity, const std::string& reasons = "") {
  // Column offsets are fixed: the table is at 0, the dish at 8, the quantity at 19 and the reasons
  // at 33; the fields at 28 and 44 are the same in every case.
  return columns(
      {{0, table}, {8, dish}, {19, quantity}, {28, "1"}, {33, reasons}, {44, "F000005"}});
}
std::string dishLine(const std::string& table, const std::string& dish) {
  // CPCC and GT carry only a table and a dish, so the constant field sits at column 14.
  return columns({{0, table}, {8, dish}, {14, "F000005"}});
}

struct FollowUpCase {
  std::string name;
  std::string type;
  std::string line;
  std::vector<std::string> answer;
  std::vector<std::string> sent;  // after the sign-in
  // The order of table 0001 afterwards, its items in cart order:
  // 宫保鸡丁 2, 宫保鸡丁 2, 鱼香肉丝 (returned), 清蒸鲈鱼 2.
  std::function<void(const FloorOrder&)> check = {};
  // The action to refuse and how; none leaves the server answering normally.
  std::optional<std::pair<std::string, Fault>> fault = std::nullopt;
  // ReturnNotSignedIn uses 006 to reach a machine whose requests are answered 尚未登录 before anything
  // is sent.
  std::string machine = "005";
};

void PrintTo(const FollowUpCase& c, std::ostream* os) {
  *os << c.name;
}

// times = 1 refuses one answer only, carrying the given message.
Fault refusal(const std::string& message) {
  return Fault{.mode = "refuse", .errorCode = "SIM_REFUSED", .errorMsg = message, .times = 1};
}

// Flattens the batches in order, so indexes 0 to 3 are the four items as the check comment lists
// them.
std::vector<const FloorItem*> itemsOf(const FloorOrder& order) {
  std::vector<const FloorItem*> items;
  for (const auto& batch : order.batches) {
    for (const FloorItem& item : batch) items.push_back(&item);
  }
  return items;
}

class FollowUps : public SeededFloorTest, public ::testing::WithParamInterface<FollowUpCase> {};

TEST_P(FollowUps, Answer) {
  const FollowUpCase& c = GetParam();
  startShop();
  // Batch 0 holds S001 ×2; batch 1 holds S001 ×2, S002 ×1 and S003 ×2.
  const std::string orderId =
      openOrder("T0001", {{{"S001", 2}}, {{"S001", 2}, {"S002", 1}, {"S003", 2}}});
  server_->withFloor([&](const Shop&, Floor& floor) {
    // batches[1][1] is the S002 line; it is marked returned directly in the floor's state, so the
    // handlers find it already taken back.
    floor.findOrder(orderId)->batches[1][1].refunded = true;
    return 0;
  });
  // The fault is armed after the order is open, so it hits only the handler's own calls.
  if (c.fault) server_->faults().set(c.fault->first, c.fault->second);
  // Counting from here keeps the sign-in, openOrder and setup actions out of the compared list.
  const std::size_t before = server_->receivedActions().size();

  // Types are padded to four characters, so TC on machine 005 gives the header "TC   005".
  const std::string header = c.type + " " + c.machine;
  // As an example of line splitting, the refused return's 14-character server message
  // 退菜权限不足，请联系店长处理 appears as lines of 10 and 4 characters.
  EXPECT_EQ(answerTo(c.type, c.line, c.machine), responseFile(header, c.answer));
  // An unknown dish still sends the table list first, while an unknown table sends nothing. A
  // table with two orders is refused after the table list and before the cart.
  EXPECT_EQ(actionsSince(before), c.sent);
  if (c.check) c.check(order(orderId));
}

// The cases that read the table list and the cart but stop before sending a change.
const std::vector<std::string> kToTheCart = {kTables, kCart};

INSTANTIATE_TEST_SUITE_P(
    Cases, FollowUps,
    ::testing::Values(
        FollowUpCase{"ReturnTakesFromTheItemsInOrder",
                     "TC  ",
                     returnLine("1", "10001", "3"),
                     {"0001台", "宫保鸡丁", "退菜成功！"},
                     {kTables, kCart, kReturn},
                     [](const FloorOrder& order) {
                       // Returning 3 of dish 10001 takes 2 from the first item, refunding it
                       // whole, and 1 from the second, which keeps 1. Table 1 is answered as 0001.
                       auto items = itemsOf(order);
                       EXPECT_TRUE(items[0]->refunded);
                       EXPECT_EQ(items[1]->itemNum, 1);
                       EXPECT_FALSE(items[1]->refunded);
                       EXPECT_TRUE(order.returnReasons.empty());
                     }},
        FollowUpCase{"ReturnOfMoreThanOrderedSendsNothing",
                     "TC  ",
                     returnLine("0001", "10003", "5"),
                     {"待退菜品超过下单数量"},
                     kToTheCart,
                     [](const FloorOrder& order) { EXPECT_EQ(itemsOf(order)[3]->itemNum, 2); }},
        FollowUpCase{"ReturnOfAReturnedDish",
                     "TC  ",
                     returnLine("0001", "10002", "1"),
                     {"未找到待退的菜品"},
                     kToTheCart},
        FollowUpCase{"ReturnWithTheReasonsTheCatalogueKnows",
                     "TC  ",
                     returnLine("0001", "10003", "0.5", "0109"),
                     {"0001台", "清蒸鲈鱼", "退菜成功！"},
                     {kTables, kCart, kReturn},
                     [](const FloorOrder& order) {
                       // Returning 0.5 of the 2 清蒸鲈鱼 leaves 1.5; of the reasons field 0109, only
                       // R01 reaches the order.
                       EXPECT_EQ(itemsOf(order)[3]->itemNum, 1.5);
                       EXPECT_EQ(order.returnReasons, std::vector<std::string>{"R01"});
                     }},
        FollowUpCase{"ReturnRefusedShowsTheServersMessage",
                     "TC  ",
                     returnLine("0001", "10001", "1"),
                     {"0001台", "宫保鸡丁", "退菜失败！", "退菜权限不足，请联系", "店长处理"},
                     {kTables, kCart, kReturn},
                     [](const FloorOrder& order) { EXPECT_EQ(itemsOf(order)[0]->itemNum, 2); },
                     std::pair{kReturn, refusal("退菜权限不足，请联系店长处理")}},
        FollowUpCase{"ReturnOfAnUnknownDish",
                     "TC  ",
                     returnLine("0001", "99999", "1"),
                     {"未知退菜菜品"},
                     {kTables}},
        FollowUpCase{
            "ReturnOnAnUnknownTable", "TC  ", returnLine("0099", "10001", "1"), {"无效参数"}, {}},
        FollowUpCase{"ReturnWhenTheTableListIsRefused",
                     "TC  ",
                     returnLine("0001", "10001", "1"),
                     {"桌台信息查询失败"},
                     {kTables},
                     {},
                     std::pair{kTables, refusal("忙")}},
        FollowUpCase{"ReturnWhenTheCartIsRefused",
                     "TC  ",
                     returnLine("0001", "10001", "1"),
                     {"操作失败！", "请在POS端操作"},
                     kToTheCart,
                     {},
                     std::pair{kCart, refusal("购物车不存在")}},
        FollowUpCase{"ReturnOnAFreeTable",
                     "TC  ",
                     returnLine("0002", "10001", "1"),
                     {"尚未开台"},
                     {kTables}},
        FollowUpCase{"ReturnNotSignedIn",
                     "TC  ",
                     returnLine("0001", "10001", "1"),
                     {"尚未登录"},
                     {},
                     {},
                     std::nullopt,
                     "006"},

        FollowUpCase{"UrgeEveryItemOfTheDish",
                     "CPCC",
                     dishLine("1", "10001"),
                     {"0001台", "宫保鸡丁", "催菜成功！"},
                     {kTables, kCart, kUrge},
                     [](const FloorOrder& order) {
                       // Urging 10001 marks both of its items once each, across batches, and
                       // leaves 清蒸鲈鱼 unurged.
                       auto items = itemsOf(order);
                       EXPECT_EQ(items[0]->urged, 1);
                       EXPECT_EQ(items[1]->urged, 1);
                       EXPECT_EQ(items[3]->urged, 0);
                     }},
        FollowUpCase{"UrgeRefusedShowsTheServersMessage",
                     "CPCC",
                     dishLine("0001", "10003"),
                     {"0001台", "清蒸鲈鱼", "催菜失败！", "厨房打印机离线"},
                     {kTables, kCart, kUrge},
                     {},
                     std::pair{kUrge, refusal("厨房打印机离线")}},
        FollowUpCase{"UrgeOfAReturnedDish",
                     "CPCC",
                     dishLine("0001", "10002"),
                     {"未找到待催的菜品"},
                     kToTheCart},
        FollowUpCase{
            "UrgeOfAnUnknownDish", "CPCC", dishLine("0001", "99999"), {"未知催菜菜品"}, {kTables}},
        FollowUpCase{"UrgeOnAnUnknownTable", "CPCC", dishLine("0099", "10001"), {"无效桌台号"}, {}},

        FollowUpCase{"TallyMarkEveryItemOfTheDish",
                     "GT  ",
                     dishLine("0001", "10001"),
                     {"0001台", "宫保鸡丁", "勾挑成功！"},
                     {kTables, kCart, kFinish},
                     [](const FloorOrder& order) {
                       // Tally marking sets finished on both 10001 items. In the next case a
                       // refusal leaves them unfinished and shows a fixed retry text instead of
                       // the server's message.
                       auto items = itemsOf(order);
                       EXPECT_TRUE(items[0]->finished);
                       EXPECT_TRUE(items[1]->finished);
                       EXPECT_FALSE(items[3]->finished);
                     }},
        FollowUpCase{"TallyMarkRefusedShowsNoMessage",
                     "GT  ",
                     dishLine("0001", "10001"),
                     {"0001台", "宫保鸡丁", "勾挑失败，请重试！"},
                     {kTables, kCart, kFinish},
                     [](const FloorOrder& order) { EXPECT_FALSE(itemsOf(order)[0]->finished); },
                     std::pair{kFinish, refusal("厨房打印机离线")}},
        FollowUpCase{"TallyMarkOfAReturnedDish",
                     "GT  ",
                     dishLine("0001", "10002"),
                     {"未找到待勾挑的菜品"},
                     kToTheCart},
        FollowUpCase{
            "TallyMarkOfAnUnknownDish", "GT  ", dishLine("0001", "99999"), {"未知菜品"}, {kTables}},
        FollowUpCase{"TallyMarkWhenTheTableListIsRefused",
                     "GT  ",
                     dishLine("0001", "10001"),
                     {"桌台查询失败"},
                     {kTables},
                     {},
                     std::pair{kTables, refusal("忙")}},

        // Table 0006 holds two orders: refused before the cart is read.
        FollowUpCase{"ReturnOnATableWithTwoOrders",
                     "TC  ",
                     returnLine("0006", "20001", "1"),
                     {"操作失败！", "请在POS端操作"},
                     {kTables}},
        FollowUpCase{"UrgeOnATableWithTwoOrders",
                     "CPCC",
                     dishLine("0006", "20001"),
                     {"操作失败！", "请在POS端操作"},
                     {kTables}},
        FollowUpCase{"TallyMarkOnATableWithTwoOrders",
                     "GT  ",
                     dishLine("0006", "20001"),
                     {"操作失败！", "请在POS端操作"},
                     {kTables}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
