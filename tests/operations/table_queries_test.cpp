// The free-table, table-state and booking queries against the stand-in.

#include <gtest/gtest.h>

#include <optional>

#include "lsclient/actions.h"
#include "operations/queries_and_receipts.h"
#include "platform/program.h"
#include "support/seeded_floor_fixture.h"

namespace {

// Every case's table-list refusal is set on this action. The booking queries read it too, since
// BookingRefused answers with a failure when only the table list is refused.
const std::string kTables = ls_action::kQueryTableList;

// A refusal carrying `message` under a fixed error code. The StateRefused case passes an empty
// message and gets no message line.
Fault refusal(const std::string& message) {
  return Fault{.mode = "refuse", .errorCode = "SIM_REFUSED", .errorMsg = message, .times = 1};
}

// A ShopTable named after its own id. Its status defaults to FREE, and an empty `code` gives a
// table without a handheld code.
ShopTable table(const std::string& id, const std::string& code, const std::string& area, int seats,
                const std::string& status = "FREE") {
  ShopTable t;
  t.tableId = id;
  t.tableName = id;
  t.customCode = code;
  t.areaId = area;
  t.tableNum = seats;
  t.tableStatus = status;
  return t;
}

// Only the customer name and dinner time are set. The cases show a dinner time of 0 and one of
// -1000 both printed as an empty time.
TableBookingOrderDTO booking(const std::string& customer, std::int64_t dinnerTime) {
  TableBookingOrderDTO b;
  b.customerName = customer;
  b.dinnerTime = dinnerTime;
  return b;
}

using FreeTableSummary = SeededFloorTest;

// Free tables of one area are summed per seat count; the keys sort as bytes,
// so "大厅10" comes before "大厅4". A free table without a handheld code and
// a table in use are left out.
TEST_F(FreeTableSummary, CountsFreeTablesPerAreaAndSeats) {
  // Traced: in AR01, the free coded tables are T1 (10 seats) and T2 and T4 (4 seats). T3 has no
  // code, T5 waits to be cleared and T7 gets an order below, so the 4-seat line counts 2. AR02
  // adds T6 with 12 seats.
  Shop shop = sampleShop();
  shop.orders.clear();
  shop.tables = {table("T1", "0011", "AR01", 10),
                 table("T2", "0012", "AR01", 4),
                 table("T3", "", "AR01", 4),
                 table("T4", "0013", "AR01", 4),
                 table("T5", "0014", "AR01", 4, "STAY_CLEAN_TABLE"),
                 table("T6", "0102", "AR02", 12),
                 table("T7", "0015", "AR01", 4)};
  startShop(shop);
  // The order opened here makes T7 the table in use that the summary leaves out.
  openOrder("T7", {{{"S001", 1}}});

  EXPECT_EQ(answerTo("KXHZ", "F000005"),
            responseFile("KXHZ 005",
                         {"包间12人台    空闲1", "大厅10人台    空闲1", "大厅4人台     空闲2"}));
}

TEST_F(FreeTableSummary, WithNoFreeTableIsTheHeaderAlone) {
  Shop shop = sampleShop();
  shop.tables = {table("T5", "0014", "AR01", 4, "STAY_CLEAN_TABLE")};
  shop.orders.clear();
  startShop(shop);
  EXPECT_EQ(answerTo("KXHZ", "F000005"), responseFile("KXHZ 005", {}));
}

// A message longer than a line is split after ten characters, and a retry line follows it.
TEST_F(FreeTableSummary, RefusedShowsTheMessageAndAsksToRetry) {
  startShop();
  server_->faults().set(kTables, refusal("服务繁忙，请稍后再试一次吧"));
  EXPECT_EQ(answerTo("KXHZ", "F000005"),
            responseFile("KXHZ 005", {"餐台汇总失败", "服务繁忙，请稍后再试", "一次吧", "请重试"}));
}

// The sample shop with a table in a state the handheld has no words for, a
// table booked without a listed booking, bookings without a dinner time and
// with one before 1970, and a cached table the local server does not list.
Shop queryShop() {
  Shop shop = sampleShop();
  shop.tables.push_back(table("T0008", "0008", "AR01", 4, "LOCKED"));
  for (ShopTable& t : shop.tables) {
    if (t.tableId == "T0102") t.bookingExistFlag = true;
    if (t.tableId == "T0002") t.bookings = {booking("李先生", 0)};
    if (t.tableId == "T0003") t.bookings = {booking("赵女士", -1000)};
  }
  return shop;
}

// `type` and `machine` go both into the request and into the expected response header ("KXHZ 005"
// by default). tableListFault, when set, is put on kTables before asking.
struct QueryCase {
  std::string name;
  std::string type;
  std::string line;
  std::vector<std::string> answer;
  std::optional<Fault> tableListFault = std::nullopt;
  std::string machine = "005";
};

void PrintTo(const QueryCase& c, std::ostream* os) {
  *os << c.name;
}

// Local time is China's (UTC+8) for these cases.
class TableQueries : public SeededFloorTest, public ::testing::WithParamInterface<QueryCase> {
 protected:
  // Saves TZ and sets the POSIX zone CST-8, which is eight hours ahead of UTC, so booking times
  // print in that local time. TearDown puts the saved value back.
  void SetUp() override {
    SeededFloorTest::SetUp();
    zone_ = platform::environmentVariable("TZ");
    platform::setEnvironmentVariable("TZ", "CST-8");
  }
  void TearDown() override {
    platform::setEnvironmentVariable("TZ", zone_);
    SeededFloorTest::TearDown();
  }
  std::string zone_;
};

TEST_P(TableQueries, Answer) {
  const QueryCase& c = GetParam();
  startShop(queryShop());
  // A cached code 0098 for T9999, which the server's table list does not hold; it drives the
  // not-listed cases.
  TableInfoDTO gone;
  gone.tableId = "T9999";
  processor_->cache().put("0098", gone);
  if (c.tableListFault) server_->faults().set(kTables, *c.tableListFault);
  EXPECT_EQ(answerTo(c.type, c.line, c.machine), responseFile(c.type + " " + c.machine, c.answer));
}

// "1    F000005" shows a short table number read as 0001. A code the cache lacks gets the same
// answer from state and booking queries. A code that is cached but not listed fails the state
// lookup, yet counts as an invalid table for bookings. The last case asks from machine 009.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableQueries,
    ::testing::Values(
        QueryCase{"FreeTables",
                  "LBKX",
                  "",
                  {"空闲餐台：", "0001 大厅 大厅1号", "0002 大厅 大厅2号", "0003 大厅 大厅3号",
                   "0101 包间 牡丹厅", "0102 包间 芙蓉厅"}},
        QueryCase{"FreeTablesRefused",
                  "LBKX",
                  "",
                  {"查空闲餐台失败", "服务繁忙", "请重试"},
                  refusal("服务繁忙")},
        QueryCase{"StateFree", "THKX", "1    F000005", {"0001 餐台目前状态：", "空闲"}},
        QueryCase{"StateOrdered", "THKX", "0005 F000005", {"0005 餐台目前状态：", "已下单"}},
        QueryCase{"StateToClean", "THKX", "0004 F000005", {"0004 餐台目前状态：", "待清台"}},
        QueryCase{"StatePaid", "THKX", "0007 F000005", {"0007 餐台目前状态：", "已支付"}},
        QueryCase{
            "StateUnknown", "THKX", "0008 F000005", {"0008 餐台目前状态：", "LOCKED（未知）"}},
        QueryCase{"StateOfAnUnknownTable", "THKX", "0099 F000005", {"无效桌台号"}},
        QueryCase{"StateOfATableNotListed", "THKX", "0098 F000005", {"餐台查找失败"}},
        QueryCase{
            "StateRefused", "THKX", "0001 F000005", {"查空闲餐台失败", "请重试"}, refusal("")},
        QueryCase{"BookingSummary",
                  "YDHZ",
                  "",
                  {"0002 大厅 李先生", "0003 大厅 赵女士", "0101 包间 王女士"}},
        QueryCase{"BookingSummaryRefusedShowsNoMessage",
                  "YDHZ",
                  "",
                  {"查预定信息失败", "请重试"},
                  refusal("服务繁忙")},
        QueryCase{"BookingInLocalTime",
                  "THYD",
                  "0101 F000005",
                  {"0101 餐台被预定：", " 预定人：王女士", " 时间：01-01 18:00"}},
        QueryCase{"BookingWithoutDinnerTime",
                  "THYD",
                  "0002 F000005",
                  {"0002 餐台被预定：", " 预定人：李先生", " 时间："}},
        QueryCase{"BookingBefore1970",
                  "THYD",
                  "0003 F000005",
                  {"0003 餐台被预定：", " 预定人：赵女士", " 时间："}},
        QueryCase{"BookedWithoutBookingsListed", "THYD", "0102 F000005", {"0102 餐台被预定："}},
        QueryCase{"NotBooked", "THYD", "0001 F000005", {"0001 餐台无预定"}},
        QueryCase{"BookingOfAnUnknownTable", "THYD", "0099 F000005", {"无效桌台号"}},
        QueryCase{"BookingOfATableNotListed", "THYD", "0098 F000005", {"无效桌台号"}},
        QueryCase{"BookingRefused",
                  "THYD",
                  "0101 F000005",
                  {"查预定信息失败", "请重试"},
                  refusal("服务繁忙")},
        QueryCase{"NotSignedIn", "KXHZ", "F000009", {"尚未登录"}, std::nullopt, "009"}),
    [](const auto& info) { return info.param.name; });

// Bookings on tables without a handheld code are not the handheld's.
TEST_F(SeededFloorTest, BookingSummaryWithoutBookedHandheldTables) {
  // Only T0201 gets a booking and T0101's bookings are removed, so no table with a handheld code
  // is booked and the summary gives its single no-bookings line.
  Shop shop = sampleShop();
  for (ShopTable& t : shop.tables) {
    if (t.tableId == "T0201") t.bookings = {booking("王女士", 0)};
    if (t.tableId == "T0101") t.bookings.clear();
  }
  startShop(shop);
  EXPECT_EQ(answerTo("YDHZ", ""), responseFile("YDHZ 005", {"没有预定信息"}));
}

}  // namespace
