/*
 * Tests placing an order through OrderingTest's order helper, which returns the answer lines. Each
 * Orders case may first arrange stock, a set-meal rule or a one-shot fault, then orders with flow
 * number 00000042, on table 5 by default. It compares the answer, the order notes sent and a
 * one-line summary of each item in the single order body, or checks that no order went out. The
 * fixed tests compare a whole body and follow stock through an accepted order. They also check the
 * duplicate flow-number filter: its five-minute window, a restart, its place before the sign-in
 * check, and refused orders.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/json_fields.h"
#include "lsclient/actions.h"
#include "lsclient/messages/cart_item.h"
#include "support/ordering_fixture.h"

namespace {

const std::string kOrder = ls_action::kDinnerAddItemAndOrder;
const std::string kNote = ls_action::kModifyOrderNote;
const std::string kTables = ls_action::kQueryTableList;
const std::string kStock = ls_action::kQueryDishStock;

// The answer to a repeated flow number; nothing is sent for it.
const std::vector<std::string> kDuplicate = {"因为基站信号异常", "收到流水号重复订单",
                                             "可能已下单成功", "请人工再次确认"};
const std::vector<std::string> kOrdered = {"点菜成功！"};

// One cart item as a line: specification, quantity and call flag, then its
// attachments (group:method), notes and set-meal children (group:sku*count).
std::string itemSummary(const nlohmann::json& item) {
  // itemNumStr is a JSON number, so dump gives 2.0 for two and 1.5 for one and a half, as the
  // summaries expect.
  std::string text = item["skuId"].get<std::string>() + " x" + item["itemNumStr"].dump() +
                     " call=" + item["waitCallFlag"].get<std::string>();
  for (const auto& group : item["cookAttachGroupList"]) {
    for (const auto& method : group["cookAttachIdList"]) {
      text += " " + group["cookAttachGroupId"].get<std::string>() + ":" +
              method["cookAttachId"].get<std::string>();
    }
  }
  // Item notes, such as a method the dish does not offer, appear in braces.
  for (const auto& note : item["cartItemNoteList"]) text += " {" + note.get<std::string>() + "}";
  for (const auto& group : item["comboGroupList"]) {
    for (const auto& child : group["childSkuList"]) {
      text += " " + group["comboGroupId"].get<std::string>() + ":" +
              child["childSkuId"].get<std::string>() + "*" +
              child["childNumStr"].get<std::string>();
    }
  }
  return text;
}

struct OrderCase {
  std::string name;
  // As the cases use them, a dish holds a code, a quantity, method codes, a set meal and a call
  // flag, where 1 gives call=Y.
  std::vector<KeyedDish> dishes;
  std::vector<std::string> answer;
  // The items of the order sent, summarised; none: no order went out.
  std::optional<std::vector<std::string>> items;
  // Method codes at the start of the remarks become note names: 101自带酒 gives the notes 少辣 and 自带酒.
  std::string remarks = {};
  std::vector<std::string> notes = {};  // the order notes sent; none: no note
  // What the case changes before the order; nothing: the shop as it starts.
  std::function<void(LocalServer&, RequestProcessor&)> arrange = {};
  // Tables are given unpadded: 5 is open, 1 is free, 6 has two orders and 99 does not exist.
  std::string table = "5";
};

void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.name;
}

// Set meal 01 of the sample shop holds 10001 once, 20001 once and 40001
// twice.
const std::vector<KeyedDish> kTwoSetsOf01 = {
    {"10001", "2", "", "01"}, {"20001", "2", "", "01"}, {"40001", "4", "", "01"}};
// The two sets go out as one S016 item of quantity 2, whose children keep their per-set counts.
const std::string kTwoSets = "S016 x2.0 call=N CG161:S001*1 CG161:S006*1 CG161:S009*2";

void fault(LocalServer& server, const std::string& action, const std::string& code,
           const std::string& message) {
  server.faults().set(action,
                      Fault{.mode = "refuse", .errorCode = code, .errorMsg = message, .times = 1});
}

// Today's remainder of a specification set to `left`.
auto stockLeft(const std::string& skuId, const std::string& left) {
  // Captures by value so the returned arrange step outlives its arguments; every stock entry of
  // that specification is changed.
  return [=](LocalServer& server, RequestProcessor&) {
    server.withShop([&](Shop& shop) {
      for (DishStockDTO& stock : shop.stock) {
        if (stock.dishSkuId == skuId) stock.todayResidualDecimal = left;
      }
    });
  };
}

// The next answer of `action` refused with `code` and `message`.
auto refusedOnce(const std::string& action, const std::string& code, const std::string& message) {
  return [=](LocalServer& server, RequestProcessor&) { fault(server, action, code, message); };
}

class Orders : public OrderingTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(Orders, AnswerAndSend) {
  const OrderCase& c = GetParam();
  if (c.arrange) c.arrange(*server_, *processor_);
  EXPECT_EQ(order("00000042", c.dishes, c.remarks, c.table), c.answer);

  std::vector<std::string> notes;
  // Notes from every note body are gathered in order; if no note body was sent, the list stays
  // empty.
  for (const nlohmann::json& body : server_->receivedBodies(kNote)) {
    for (const auto& note : body["orderNoteList"]) notes.push_back(note);
  }
  EXPECT_EQ(notes, c.notes);
  const std::vector<nlohmann::json> orders = server_->receivedBodies(kOrder);
  // When items is set, exactly one order body must have gone out, even if the list is empty as in
  // NoDishTheCatalogueKnows; when it is unset, none may.
  ASSERT_EQ(orders.size(), c.items ? 1u : 0u);
  if (!c.items) return;
  std::vector<std::string> items;
  for (const nlohmann::json& item : orders.front()["goodList"]) items.push_back(itemSummary(item));
  EXPECT_EQ(items, *c.items);
}

// Method codes are read three digits at a time from the start. An offered one becomes
// group:method. One the dish does not offer ends the scan and becomes a note with its name. An
// unknown one ends the scan and the rest of the text becomes the note. A tail shorter than three
// digits is dropped, so 10110 gives CM01 only.
INSTANTIATE_TEST_SUITE_P(
    CookingMethods, Orders,
    ::testing::Values(
        // 10001 offers 101 (少辣, CM01) and 102 (多辣, CM02) in its group DG001;
        // 103 (不要葱) is a method it does not offer.
        OrderCase{"Offered", {{"10001", "1", "101"}}, kOrdered, {{"S001 x1.0 call=N DG001:CM01"}}},
        OrderCase{"TwoOfOneGroup",
                  {{"10001", "2", "101102", "", "1"}},
                  kOrdered,
                  {{"S001 x2.0 call=Y DG001:CM01 DG001:CM02"}}},
        OrderCase{"OfferedThenNotOffered",
                  {{"10001", "1", "101103"}},
                  kOrdered,
                  {{"S001 x1.0 call=N DG001:CM01 {不要葱}"}}},
        OrderCase{"UnknownFirstTakesTheWholeText",
                  {{"10001", "1", "999101"}},
                  kOrdered,
                  {{"S001 x1.0 call=N {999101}"}}},
        OrderCase{"UnknownAfterAKnownTakesTheRest",
                  {{"10001", "1", "101999102"}},
                  kOrdered,
                  {{"S001 x1.0 call=N DG001:CM01 {999102}"}}},
        OrderCase{"FreeTextAndAShortTail",
                  {{"10002", "1", "103少冰"}, {"10001", "1", "10110"}},
                  kOrdered,
                  {{"S002 x1.0 call=N DG002:CM03 {少冰}", "S001 x1.0 call=N DG001:CM01"}}}));

// Set-meal lines are gathered by set code and sent after every single dish. Each quantity over its
// per-set count must give the same whole number for every dish, and the lines must name exactly
// the rule's dishes. Otherwise the answer is 套餐参数异常 and no order goes out; for example, 3 of 40001
// at 2 per set would be 1.5 sets.
INSTANTIATE_TEST_SUITE_P(
    SetMeals, Orders,
    ::testing::Values(
        OrderCase{"TwoSets", kTwoSetsOf01, kOrdered, {{kTwoSets}}},
        OrderCase{"SetsAfterSingleDishesWhateverTheLineOrder",
                  {{"40001", "2", "", "01"},
                   {"30001", "1"},
                   {"20001", "1", "", "01"},
                   {"10001", "1", "", "01"},
                   {"50003", "1.5"}},
                  kOrdered,
                  {{"S008 x1.0 call=N", "S011 x1.5 call=N",
                    "S016 x1.0 call=N CG161:S001*1 CG161:S006*1 CG161:S009*2"}}},
        OrderCase{"CountsNotAMultiple",
                  {{"10001", "2", "", "01"}, {"20001", "2", "", "01"}, {"40001", "3", "", "01"}},
                  {"套餐参数异常", "请在POS端操作！"},
                  std::nullopt},
        OrderCase{"UnequalSets",
                  {{"10001", "1", "", "01"}, {"20001", "2", "", "01"}, {"40001", "4", "", "01"}},
                  {"套餐参数异常", "请在POS端操作！"},
                  std::nullopt},
        OrderCase{"ADishTheRuleDoesNotName",
                  {{"10001", "1", "", "01"},
                   {"20001", "1", "", "01"},
                   {"40001", "2", "", "01"},
                   {"50003", "1", "", "01"}},
                  {"套餐参数异常", "请在POS端操作！"},
                  std::nullopt},
        OrderCase{"ADishOfTheRuleMissing",
                  {{"10001", "1", "", "01"}, {"20001", "1", "", "01"}},
                  {"套餐参数异常", "请在POS端操作！"},
                  std::nullopt},
        OrderCase{"ASetMealWithoutRule",
                  {{"10001", "1", "", "07"}},
                  {"套餐参数异常", "请在POS端操作！"},
                  std::nullopt},
        OrderCase{"APerSetQuantityOfZero",
                  {{"10001", "1", "", "01"}, {"20001", "1", "", "01"}},
                  {"套餐参数异常", "请在POS端操作！"},
                  std::nullopt,
                  "",
                  {},
                  [](LocalServer&, RequestProcessor& processor) {
                    // Replaces rule 01 in the cache with a per-set count of 0 for 20001, which is
                    // refused like the other malformed sets.
                    processor.cache().put("01", ComboDishRule{"01", {{"10001", 1}, {"20001", 0}}});
                  }}));

// A quantity equal to the remainder passes (1.5 of 1.5), while one above it is refused by the
// proxy. A remainder that is not a number counts as zero. A refusal of the notes stops the order,
// and the server's message becomes the whole answer.
INSTANTIATE_TEST_SUITE_P(
    StockAndRemarks, Orders,
    ::testing::Values(OrderCase{"MoreThanIsLeft",
                                {{"10001", "2"}},
                                // "菜品[宫保鸡丁]余量不足" is 12 characters: two error lines.
                                {"菜品[宫保鸡丁]余量", "不足", "请在POS端操作！"},
                                std::nullopt,
                                "",
                                {},
                                stockLeft("S001", "1.5")},
                      OrderCase{"AllThatIsLeft",
                                {{"10001", "1.5"}},
                                kOrdered,
                                {{"S001 x1.5 call=N"}},
                                "",
                                {},
                                stockLeft("S001", "1.5")},
                      OrderCase{"ARemainderThatIsNoNumberCountsAsNone",
                                {{"10001", "1"}},
                                {"菜品[宫保鸡丁]余量", "不足", "请在POS端操作！"},
                                std::nullopt,
                                "",
                                {},
                                stockLeft("S001", "n/a")},
                      // The local server still keeps its own count.
                      OrderCase{"AStockListThatFailsHoldsNothingBack",
                                {{"10001", "1"}},
                                {"点菜失败！", "菜品[宫保鸡丁]库存", "不足"},
                                {{"S001 x1.0 call=N"}},
                                "",
                                {},
                                [](LocalServer& server, RequestProcessor& processor) {
                                  // The local server holds 0 and the stock list is refused once.
                                  // The proxy skips its own check and sends the order, and the
                                  // local server's message comes back split into 10 and 2
                                  // characters.
                                  stockLeft("S001", "0")(server, processor);
                                  fault(server, kStock, "SIM_REFUSED", "");
                                }},
                      OrderCase{"RemarksAsNotes",
                                {{"10001", "1"}},
                                kOrdered,
                                {{"S001 x1.0 call=N"}},
                                "101自带酒",
                                {"少辣", "自带酒"}},
                      OrderCase{"RefusedRemarksStopTheOrder",
                                {{"10001", "1"}},
                                {"备注太长"},
                                std::nullopt,
                                "自带酒",
                                {"自带酒"},
                                refusedOnce(kNote, "SIM_REFUSED", "备注太长")},
                      OrderCase{"RemarksRefusedWithoutMessageLeaveTheHeaderOnly",
                                {{"10001", "1"}},
                                {},
                                std::nullopt,
                                "自带酒",
                                {"自带酒"},
                                refusedOnce(kNote, "SIM_REFUSED", "")}));

// Table checks answer without sending an order. A refusal coded CAR_B1043 leads with 存在未下单的菜品！;
// another refusal leads with 点菜失败！ followed by the server's 12-character message, split into 10
// and 2.
INSTANTIATE_TEST_SUITE_P(
    Refusals, Orders,
    ::testing::Values(
        OrderCase{"NoDishLines", {}, {"无下单菜品"}, std::nullopt},
        OrderCase{"UnknownTable", {{"10001", "1"}}, {"无效桌台号"}, std::nullopt, "", {}, {}, "99"},
        OrderCase{"FreeTable", {{"10001", "1"}}, {"尚未开台"}, std::nullopt, "", {}, {}, "1"},
        OrderCase{"TwoOrders",
                  {{"10001", "1"}},
                  {"并台订单", "请在POS端操作"},
                  std::nullopt,
                  "",
                  {},
                  {},
                  "6"},
        OrderCase{"NoDishTheCatalogueKnows",
                  {{"99999", "1"}, {"10003", "1"}},
                  {"点菜失败！", "没有可下单的菜品"},
                  std::vector<std::string>{}},
        OrderCase{"DishesNotAllOrdered",
                  {{"10001", "1"}},
                  {"存在未下单的菜品！", "部分菜品下单失败"},
                  {{"S001 x1.0 call=N"}},
                  "",
                  {},
                  refusedOnce(kOrder, "CAR_B1043", "部分菜品下单失败")},
        OrderCase{"OrderRefused",
                  {{"10001", "1"}},
                  {"点菜失败！", "订单已结账，不能继续", "点菜"},
                  {{"S001 x1.0 call=N"}},
                  "",
                  {},
                  refusedOnce(kOrder, "ERR_ORDER_PAID", "订单已结账，不能继续点菜")}));

TEST_F(OrderingTest, NotSignedInIsRefusedBeforeAnythingIsSent) {
  // Machine 002 never signed in, and the sign-in check comes before the table list is requested.
  const std::size_t before = server_->receivedActions().size();
  EXPECT_EQ(order("00000042", {{"10001", "1"}}, "", "5", "002"),
            std::vector<std::string>{"尚未登录"});
  EXPECT_TRUE(actionsSince(before).empty());
}

// An accepted order stands in the local server, which takes it off today's
// stock.
TEST_F(OrderingTest, AnAcceptedOrderStandsWithItsStockTaken) {
  const std::size_t before = server_->receivedActions().size();
  // Ordering 2 of 30001 (S008) asks for the table list, then the stock, then places the order.
  // With 0 left, the next order is refused by the proxy with a 13-character message split into 10
  // and 3.
  EXPECT_EQ(order("00000042", {{"30001", "2"}}), kOrdered);
  EXPECT_EQ(actionsSince(before), (std::vector<std::string>{kTables, kStock, kOrder}));
  server_->withFloor([](Shop& shop, Floor& floor) {
    // The order is added as a new last batch on T0005's open order; stock entry 3, S008's, drops
    // to 0 and is flagged sold out.
    const FloorOrder& open = *floor.ordersOfTable("T0005").front();
    ASSERT_EQ(open.batches.size(), 2u);
    EXPECT_EQ(open.batches.back().front().skuId, "S008");
    EXPECT_EQ(shop.stock[3].dishSkuId, "S008");
    EXPECT_EQ(shop.stock[3].todayResidualDecimal, "0");
    EXPECT_EQ(shop.stock[3].sellOutFlag, "Y");
  });
  // Nothing is left: the proxy's own stock check refuses the next one.
  EXPECT_EQ(order("00000043", {{"30001", "1"}}),
            (std::vector<std::string>{"菜品[西湖牛肉羹]余", "量不足", "请在POS端操作！"}));
}

// The bodies of one order with remarks, cooking methods, a called dish and a
// set meal, compared whole.
TEST_F(OrderingTest, TheBodiesSentForARichOrder) {
  // Set 01's members make one S016 item, sent after the singles S001 and S006. Method 101 becomes
  // CM01, the unoffered 103 becomes the note 不要葱, and the remarks 102自带酒 become the order notes 多辣
  // and 自带酒.
  EXPECT_EQ(order("00000042",
                  {{"10001", "2", "101103", "", "1"},
                   {"10001", "1", "", "01"},
                   {"20001", "1", "", "01"},
                   {"40001", "2", "", "01"},
                   {"20001", "1"}},
                  "102自带酒"),
            kOrdered);

  const std::vector<nlohmann::json> notes = server_->receivedBodies(kNote);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes.front(), nlohmann::json::parse(R"({"businessFormat":"DINNER",
      "orderId":"ORD000001","orderNoteList":["多辣","自带酒"],"sceneCode":"CART"})"));

  const std::vector<nlohmann::json> orders = server_->receivedBodies(kOrder);
  ASSERT_EQ(orders.size(), 1u);
  nlohmann::json sent = orders.front();
  // Cart item ids are fresh: 32 lowercase hexadecimal digits, each its own.
  std::vector<std::string> ids;
  // Each id is checked and then blanked, so the body can be compared whole below; only
  // neighbouring ids are checked for difference.
  for (nlohmann::json& item : sent["goodList"]) {
    const std::string id = item["cartItemId"];
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    ids.push_back(id);
    item["cartItemId"] = "";
  }
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);

  // Every member of an item is sent; those the order does not set keep
  // their defaults.
  auto item = [](const nlohmann::json& set) {
    // Starts from a default AddItemRequest and overlays the fields set, so every member left unset
    // must be sent with its default.
    nlohmann::json item = json_fields::toJson(AddItemRequest{});
    item.update(set);
    return item;
  };
  nlohmann::json child = json_fields::toJson(CartComboChildDTO{});
  auto childOf = [&](const std::string& sku, const std::string& count) {
    nlohmann::json c = child;
    c["childSkuId"] = sku;
    c["childNumStr"] = count;
    return c;
  };
  const nlohmann::json expected = {
      {"brandId", ""},
      {"businessFormat", "DINNER"},
      {"checkBusinessFormat", true},
      {"deviceId", "dev-0001"},
      {"enterpriseId", ""},
      {"extInfo", nlohmann::json::object()},
      {"goodList",
       {item({{"sceneCode", "CART"},
              {"skuId", "S001"},
              {"itemPriceStr", "38.00"},
              {"itemNumStr", 2.0},
              {"waitCallFlag", "Y"},
              {"cookAttachGroupList",
               {{{"cookAttachGroupId", "DG001"},
                 {"cookAttachIdList", {{{"cookAttachId", "CM01"}, {"temporaryFlag", "N"}}}}}}},
              {"cartItemNoteList", {"不要葱"}}}),
        item({{"sceneCode", "CART"},
              {"skuId", "S006"},
              {"itemPriceStr", "18.00"},
              {"itemNumStr", 1.0},
              {"waitCallFlag", "N"}}),
        item({{"sceneCode", "CART"},
              {"skuId", "S016"},
              {"itemPriceStr", "98.00"},
              {"itemNumStr", 1.0},
              {"waitCallFlag", "N"},
              {"comboGroupList",
               {{{"comboGroupId", "CG161"},
                 {"childSkuList",
                  {childOf("S001", "1"), childOf("S006", "1"), childOf("S009", "2")}}}}}})}},
      {"modifyOrderSceneCode", ""},
      {"operateItemSourceType", "CURRENT"},
      {"orderId", "ORD000001"},
      {"orderType", ""},
      {"preCheck", "N"},
      {"requestId", ""},
      {"sceneCode", ""},
      {"shopId", ""},
  };
  EXPECT_EQ(sent, expected) << sent.dump(2);
}

TEST_F(OrderingTest, TheSameOrderTwiceIsPlacedOnce) {
  // The first order records flow number 00000042; the repeat sends nothing and logs an error.
  EXPECT_EQ(order("00000042", {{"10001", "1"}}), kOrdered);
  const std::size_t before = server_->receivedActions().size();
  EXPECT_EQ(order("00000042", {{"10001", "1"}}), kDuplicate);
  EXPECT_TRUE(actionsSince(before).empty());
  EXPECT_TRUE(log_.has(kLogError, "已过滤重复下单流水号, flowNumber=00000042"));
  // Another flow number is another order.
  EXPECT_EQ(order("00000043", {{"10001", "1"}}), kOrdered);
  EXPECT_EQ(server_->receivedBodies(kOrder).size(), 2u);
}

TEST_F(OrderingTest, ADuplicateIsRefusedBeforeTheSignInCheck) {
  // A second machine using the same flow number gets kDuplicate rather than 尚未登录, so the filter
  // answers before the sign-in check.
  EXPECT_EQ(order("00000042", {{"10001", "1"}}), kOrdered);
  // Another handheld, never signed in, through the same flow number.
  EXPECT_EQ(order("00000042", {{"10001", "1"}}, "", "5", "002"), kDuplicate);
}

TEST_F(OrderingTest, ARefusedOrderCanBeSentAgainAtOnce) {
  // After one refusal by the server the flow number is not kept, so the same number goes through
  // at once.
  fault(*server_, kOrder, "SIM_REFUSED", "");
  EXPECT_EQ(order("00000042", {{"10001", "1"}}), std::vector<std::string>{"点菜失败！"});
  EXPECT_EQ(order("00000042", {{"10001", "1"}}), kOrdered);
  // So can one that never went out.
  EXPECT_EQ(order("00000043", {{"10001", "1"}}, "", "1"), std::vector<std::string>{"尚未开台"});
  // 00000043, refused locally for a free table, is likewise not recorded.
  EXPECT_EQ(order("00000043", {{"10001", "1"}}), kOrdered);
}

struct AgeCase {
  std::chrono::seconds age;
  bool blocks;
  bool restarted = false;  // the proxy ended and started again meanwhile
};

// Ages count in whole minutes: 4 minutes 59 seconds is still 4. A restart
// changes nothing.
class FlowNumberAges : public OrderingTest, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(FlowNumberAges, BlockBelowFiveMinutes) {
  // now is captured by reference, so moving it below changes what the flow-number clock returns.
  auto now = std::chrono::system_clock::now();
  processor_->flowNumbers().setClock([&now] { return now; });
  EXPECT_EQ(order("00000042", {{"10001", "1"}}), kOrdered);
  if (GetParam().restarted) {
    // The clock is set again after the restart and sign-in, so the second order is timed from the
    // same now as the first.
    restart();
    signIn();
    processor_->flowNumbers().setClock([&now] { return now; });
  }
  now += GetParam().age;
  EXPECT_EQ(order("00000042", {{"10001", "1"}}), GetParam().blocks ? kDuplicate : kOrdered);
  // Removes the test clock set above.
  processor_->flowNumbers().setClock(nullptr);
}

// 0 and 4:59 block the repeat, while 5:00 and an hour let it through; the restart cases match
// those without a restart.
INSTANTIATE_TEST_SUITE_P(Boundary, FlowNumberAges,
                         ::testing::Values(AgeCase{std::chrono::seconds(0), true},
                                           AgeCase{std::chrono::seconds(4 * 60 + 59), true},
                                           AgeCase{std::chrono::seconds(5 * 60), false},
                                           AgeCase{std::chrono::seconds(3600), false},
                                           AgeCase{std::chrono::seconds(4 * 60 + 59), true, true},
                                           AgeCase{std::chrono::seconds(5 * 60), false, true}));

}  // namespace
