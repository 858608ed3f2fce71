// The sold-out list, the bill and the pre-checkout receipt against the
// stand-in.

#include <gtest/gtest.h>

#include "lsclient/actions.h"
#include "operations/queries_and_receipts.h"
#include "support/seeded_floor_fixture.h"

namespace {

// Action names to compare with what the server received between two points, which checks which
// requests a command sent and in what order.
const std::string kTables = ls_action::kQueryTableList;
const std::string kCart = ls_action::kQueryCart;
const std::string kPrint = ls_action::kPrintPreCheckoutReceipt;

// A refusal with code SIM_REFUSED and the given message, limited by times to one, set per action
// through server_->faults().
Fault refusal(const std::string& message) {
  return Fault{.mode = "refuse", .errorCode = "SIM_REFUSED", .errorMsg = message, .times = 1};
}

using SoldOutList = SeededFloorTest;

// Every stock entry: the name takes what it needs of its 12 bytes and leaves
// the rest to "剩余"; a long name is cut.
TEST_F(SoldOutList, ListsEveryStockEntry) {
  Shop shop = sampleShop();
  DishStockDTO platter;
  platter.dishSkuName = "至尊海鲜大咖拼盘";
  platter.todayResidualDecimal = "10";
  shop.stock.push_back(platter);
  // startShop takes the changed copy, so the added entry is listed after the sample's own four.
  startShop(shop);
  // In these rows a Chinese character counts as two of the name's 12 columns: 宫保鸡丁 takes 8 plus
  // four spaces, and the eight-character platter name is cut to its first six. The quantity is
  // right-aligned in four columns, "   0" or " 3.5".
  EXPECT_EQ(answerTo("GQLB", "F000005"),
            responseFile("GQLB 005",
                         {"当前已沽清菜品: ", "宫保鸡丁    剩余  20", "清蒸鲈鱼    剩余   0",
                          "基围虾      剩余 3.5", "西湖牛肉羹  剩余   2", "至尊海鲜大咖剩余  10"}));
}

TEST_F(SoldOutList, RefusedAsksToRetry) {
  startShop();
  // Refusing the stock query alone turns the answer into the retry message.
  server_->faults().set(ls_action::kQueryDishStock, refusal("服务繁忙"));
  EXPECT_EQ(answerTo("GQLB", "F000005"), responseFile("GQLB 005", {"查询估清列表失败", "请重试"}));
}

using BillQuery = SeededFloorTest;

// The total over every batch, then one row per item: a long name is cut to
// its 10 bytes, a short one leaves its room to the quantity.
TEST_F(BillQuery, ShowsTheTotalAndEveryItem) {
  startShop();
  const std::string orderId = openOrder("T0001", {{{"S001", 1}}, {{"S009", 3}}});
  server_->withFloor([&](const Shop&, Floor& floor) {
    FloorOrder& order = *floor.findOrder(orderId);
    // In the expected rows a finished item ends with √ and the unfinished rice with ⊙.
    order.batches[0][0].finished = true;
    FloorItem platter;
    platter.orderItemId = floor.newItemId();
    platter.itemName = "招牌秘制红烧肉拼盘";
    platter.unitName = "份";
    platter.itemNum = 2;
    platter.unitPriceCents = 5800;
    platter.finished = true;
    order.batches.push_back({platter});
    return 0;
  });
  // The count of actions seen so far, so actionsSince picks out only those this query caused.
  const std::size_t before = server_->receivedActions().size();
  // Name and padding fill 13 columns before the quantity, a character counting as two: 宫保鸡丁 8 plus
  // 5 spaces, 米饭 4 plus 9, the cut 招牌秘制红 10 plus 3.
  EXPECT_EQ(answerTo("ZDCX", "0001    F000005"),
            responseFile("ZDCX 005", {"0001 账单：", "总计3道菜 160.00元", "宫保鸡丁     1  份√",
                                      "米饭         3  碗⊙", "招牌秘制红   2  份√"}));
  EXPECT_EQ(actionsSince(before), (std::vector<std::string>{kTables, kCart}));
}

// line is the request text, answer the expected response lines, sent the actions the server must
// see in order, and faultAction, when not empty, the action refused.
struct RefusedCase {
  std::string name;
  std::string line;
  std::vector<std::string> answer;
  std::vector<std::string> sent;
  std::string faultAction = {};
};

// Makes gtest print a case by its name rather than by its bytes.
void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class BillRefused : public SeededFloorTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(BillRefused, Answer) {
  const RefusedCase& c = GetParam();
  startShop();
  if (!c.faultAction.empty()) server_->faults().set(c.faultAction, refusal("购物车不存在"));
  const std::size_t before = server_->receivedActions().size();
  EXPECT_EQ(answerTo("ZDCX", c.line), responseFile("ZDCX 005", c.answer));
  EXPECT_EQ(actionsSince(before), c.sent);
}

// UnknownTable sends nothing at all, so the table number is rejected before the table list is
// queried. TableListRefused stops after that first refused request.
INSTANTIATE_TEST_SUITE_P(
    Cases, BillRefused,
    ::testing::Values(
        // Table 0006 holds two orders: refused before the cart is read.
        RefusedCase{"TwoOrders", "0006    F000005", {"操作失败！", "请在POS端操作"}, {kTables}},
        RefusedCase{"CartRefused",
                    "0005    F000005",
                    {"操作失败！", "请在POS端操作"},
                    {kTables, kCart},
                    kCart},
        RefusedCase{"FreeTable", "0002    F000005", {"尚未开台"}, {kTables}},
        RefusedCase{"UnknownTable", "0099    F000005", {"无效桌台号"}, {}},
        RefusedCase{"TableListRefused", "0005    F000005", {"桌台查询失败"}, {kTables}, kTables}),
    [](const auto& info) { return info.param.name; });

using PreCheckoutPrint = SeededFloorTest;

TEST_F(PreCheckoutPrint, EveryReceiptTypePrintsTheTablesOrder) {
  startShop();
  const std::string orderId = firstOrderOn("T0005");
  int printed = 0;
  // Five receipt-type codes handled alike: each sends the table list, then the print request, and
  // adds one to the order's receiptsPrinted.
  for (const std::string type : {"DXFD", "DYXF", "QQJZ", "DYDC", "DJZD"}) {
    SCOPED_TRACE(type);
    const std::size_t before = server_->receivedActions().size();
    EXPECT_EQ(answerTo(type, "0005    F000005"), responseFile(type + " 005", {"已发起预结单打印"}));
    EXPECT_EQ(actionsSince(before), (std::vector<std::string>{kTables, kPrint}));
    EXPECT_EQ(order(orderId).receiptsPrinted, ++printed);
  }
}

// An empty server message gives an answer with no lines, and no refused print counts on the order.
TEST_F(PreCheckoutPrint, RefusalShowsOnlyTheServersMessage) {
  startShop();
  server_->faults().set(kPrint, refusal(""));
  EXPECT_EQ(answerTo("DXFD", "0005    F000005"), responseFile("DXFD 005", {}));
  server_->faults().set(kPrint, refusal("打印机缺纸"));
  EXPECT_EQ(answerTo("DJZD", "0005    F000005"), responseFile("DJZD 005", {"打印机缺纸"}));
  EXPECT_EQ(order(firstOrderOn("T0005")).receiptsPrinted, 0);
}

TEST_F(PreCheckoutPrint, RunsTheTableChecksFirst) {
  startShop();
  EXPECT_EQ(answerTo("QQJZ", "0006    F000005"),
            responseFile("QQJZ 005", {"操作失败！", "请在POS端操作"}));
  EXPECT_EQ(answerTo("QQJZ", "0002    F000005"), responseFile("QQJZ 005", {"尚未开台"}));
  // With "006" as the third argument, the answer goes to file "QQJZ 006" and says 尚未登录.
  EXPECT_EQ(answerTo("QQJZ", "0005    F000005", "006"), responseFile("QQJZ 006", {"尚未登录"}));
}

}  // namespace
