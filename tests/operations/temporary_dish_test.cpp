// Ordering a temporary dish from a handheld, through the request cycle
// against the sample shop's local server: order ORD000001 (3 guests, one
// batch ordered) on table 0005, two orders on table 0006, table 0001 free.
// Waiter 1001 holds the temporary-dish permission, 1002 does not.

#include <gtest/gtest.h>

#include <regex>

#include "lsclient/actions.h"
#include "support/scripted_server.h"
#include "support/shop_floor_fixture.h"

namespace {

// A temporary dish that succeeds sends these four in this order: permission check, table list, add
// to cart, then the order.
const std::string kVerify = ls_action::kBatchVerifyAuth;
const std::string kList = ls_action::kQueryTableList;
const std::string kAdd = ls_action::kAddItem;
const std::string kOrder = ls_action::kDinnerOrder;
const std::string kWaiter = "1001 1234";
const std::string kWithoutPermission = "1002 8888";
// The LSC header for machine 001, the machine that run signs the user in on.
const std::string kHeader = "LSC  001";

// The LSC data line; the dish number stays blank, as a temporary dish has
// none.
std::string dishLine(const std::string& table, const std::string& name, const std::string& quantity,
                     const std::string& call = "0") {
  // Widths are counted in code-page bytes: table 14, unit 5, name 15, quantity 5 and price 5, then
  // the one-character call flag and a blank, note 13, and F000001. The price is always 28, sent as
  // itemPriceStr "28" and stored as 2800 cents. A call of "1" gives waitCallFlag Y and "0" gives
  // N.
  return column(table, 14) + column("份", 5) + column(name, 15) + column(quantity, 5) +
         column("28", 5) + call + " " + column("少辣", 13) + "F000001";
}

// A verification reply with hasVerify true, so the scripted server lets the joined-table request
// past the permission check.
const nlohmann::json kAllVerified = {{"success", true}, {"data", {{"hasVerify", true}}}};

// The same run-based fixture as the table operations. The TEST_F cases below use it without a
// parameter and call run directly.
class TemporaryDishRequests : public ShopFloorTest,
                              public ::testing::WithParamInterface<FloorCase> {};

TEST_P(TemporaryDishRequests, AnswerSendAndChangeTheFloor) {
  run(GetParam());
}

// The quantity text goes out as a number: "2" as 2.0, "1.5" as 1.5 and "x2" as 0.0. The permission
// check comes first, so even an unknown table sends kVerify, while a free table or one with two
// orders stops after kList. The floor lines show where a failure left the dish: a refused add
// leaves the order as it was, a refused order leaves one item in the cart, and success adds a
// second batch.
INSTANTIATE_TEST_SUITE_P(
    TemporaryDish, TemporaryDishRequests,
    ::testing::Values(
        FloorCase{.name = "QuantityTwoToBeCalled",
                  .user = kWaiter,
                  .header = kHeader,
                  .line = dishLine("0005", "鱼香肉丝", "2", "1"),
                  .answer = {"点临时菜成功！"},
                  .sent = {kVerify, kList, kAdd, kOrder},
                  .envelopes = {{kVerify,
                                 {{"body",
                                   {{"accountId", "A1001"},
                                    {"authRequestList",
                                     {{{"authCode", "tymo_ord_b_pos_linshicaibxcpk"},
                                       {"authCodeType", "FUNCTION"}}}}}}}},
                                {kAdd,
                                 {{"header", {{"authInfo", ""}}},
                                  {"body",
                                   {{"orderId", "ORD000001"},
                                    {"businessFormat", "DINNER"},
                                    {"sceneCode", ""},
                                    {"skuId", ""},
                                    {"customerFlag", "N"},
                                    {"temporaryDishFlag", "Y"},
                                    {"mustOrderFlag", "N"},
                                    {"itemName", "鱼香肉丝"},
                                    {"itemPriceStr", "28"},
                                    {"itemNumStr", 2.0},
                                    {"weighDishFlag", "N"},
                                    {"unitName", "份"},
                                    {"secondUnitName", "份"},
                                    {"requisiteCookMethodFlag", "N"},
                                    {"joinManualPromoFlag", "N"},
                                    {"changePriceFlag", "N"},
                                    {"waitCallFlag", "Y"},
                                    {"cookAttachGroupList", nlohmann::json::array()},
                                    {"cartItemNoteList", nlohmann::json::array()}}}}},
                                {kOrder,
                                 {{"header", {{"authInfo", ls_grant::kCreateOrder}}},
                                  {"body",
                                   {{"orderId", "ORD000001"},
                                    {"businessFormat", "DINNER"},
                                    {"jointTableFlag", "N"},
                                    {"preCheck", false},
                                    {"operateItemSourceType", "ALL"},
                                    {"checkLimitOrderRule", false},
                                    {"checkPromoRemove", true},
                                    {"checkDinnerTime", true},
                                    {"orderIdList", nlohmann::json::array()}}}}}},
                  .floor = {"T0005: ORD000001 (3 guests, 2 batches, 0 in cart)"}},
        FloorCase{.name = "HalfAPortionNotToBeCalled",
                  .user = kWaiter,
                  .header = kHeader,
                  .line = dishLine("5", "鱼香肉丝", "1.5", "0"),
                  .answer = {"点临时菜成功！"},
                  .sent = {kVerify, kList, kAdd, kOrder},
                  .envelopes = {{kAdd, {{"body", {{"itemNumStr", 1.5}, {"waitCallFlag", "N"}}}}}}},
        FloorCase{.name = "WithoutThePermissionNothingFurtherIsSent",
                  .user = kWithoutPermission,
                  .header = kHeader,
                  .line = dishLine("0005", "鱼香肉丝", "2"),
                  .answer = {"没有权限"},
                  .sent = {kVerify}},
        FloorCase{.name = "VerificationUnanswered",
                  .user = kWaiter,
                  .fault = std::pair{kVerify, noAnswer()},
                  .header = kHeader,
                  .line = dishLine("0005", "鱼香肉丝", "2"),
                  .answer = {"没有权限"},
                  .sent = {kVerify}},
        FloorCase{.name = "NotSignedIn",
                  .header = kHeader,
                  .line = dishLine("0005", "鱼香肉丝", "2"),
                  .answer = {"尚未登录"},
                  .sent = {}},
        FloorCase{.name = "UnknownTable",
                  .user = kWaiter,
                  .header = kHeader,
                  .line = dishLine("0099", "鱼香肉丝", "2"),
                  .answer = {"无效参数"},
                  .sent = {kVerify}},
        FloorCase{.name = "FreeTable",
                  .user = kWaiter,
                  .header = kHeader,
                  .line = dishLine("0001", "鱼香肉丝", "2"),
                  .answer = {"尚未开台"},
                  .sent = {kVerify, kList}},
        FloorCase{.name = "TwoOrders",
                  .user = kWaiter,
                  .header = kHeader,
                  .line = dishLine("0006", "鱼香肉丝", "2"),
                  .answer = {"操作失败！", "请在POS端操作"},
                  .sent = {kVerify, kList}},
        // A quantity that is no number goes out as 0, which the server
        // refuses.
        FloorCase{.name = "AddRefused",
                  .user = kWaiter,
                  .header = kHeader,
                  .line = dishLine("0005", "鱼香肉丝", "x2"),
                  .answer = {"点临时菜失败", "菜品数量不正确", "请在POS端操作"},
                  .sent = {kVerify, kList, kAdd},
                  .envelopes = {{kAdd, {{"body", {{"itemNumStr", 0.0}}}}}},
                  .floor = {"T0005: ORD000001 (3 guests, 1 batches, 0 in cart)"}},
        // The dish stays in the cart, not ordered.
        FloorCase{
            .name = "AddedButOrderRefused",
            .user = kWaiter,
            .fault = std::pair{kOrder, refusal("今日临时菜数量已达上限，请联系店长")},
            .header = kHeader,
            .line = dishLine("0005", "鱼香肉丝", "2"),
            .answer = {"点临时菜失败", "今日临时菜数量已达上", "限，请联系店长", "请在POS端操作"},
            .sent = {kVerify, kList, kAdd, kOrder},
            .floor = {"T0005: ORD000001 (3 guests, 1 batches, 1 in cart)"}},
        FloorCase{.name = "OrderUnanswered",
                  .user = kWaiter,
                  .fault = std::pair{kOrder, noAnswer()},
                  .header = kHeader,
                  .line = dishLine("0005", "鱼香肉丝", "2"),
                  .answer = {"点临时菜失败", "请在POS端操作"},
                  .sent = {kVerify, kList, kAdd, kOrder}}),
    [](const auto& info) { return info.param.name; });

// Ties the add to the order. The cart item id sent with kAdd is 32 lowercase hex digits, the order
// request lists exactly that id, and the new second batch of ORD000001 holds one item carrying it.
TEST_F(TemporaryDishRequests, TheItemAddedIsTheItemOrdered) {
  const std::vector<nlohmann::json> sent = run(FloorCase{.name = "ordered",
                                                         .user = kWaiter,
                                                         .header = kHeader,
                                                         .line = dishLine("0005", "鱼香肉丝", "2"),
                                                         .answer = {"点临时菜成功！"},
                                                         .sent = {kVerify, kList, kAdd, kOrder}});
  // Stops the test before sent[2] and sent[3] are read when fewer envelopes arrived.
  ASSERT_EQ(sent.size(), 4u);
  const std::string id = sent[2]["body"]["cartItemId"];
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
  EXPECT_EQ(sent[3]["body"]["currOrderCartItemIdList"], nlohmann::json::array({id}));
  // The ASSERT inside the lambda returns only from the lambda, which skips the item checks when
  // the batch is missing.
  server_->withFloor([&](const Shop&, Floor& floor) {
    const FloorOrder* order = floor.findOrder("ORD000001");
    ASSERT_TRUE(order && order->batches.size() == 2 && order->batches[1].size() == 1);
    const FloorItem& item = order->batches[1][0];
    EXPECT_EQ(item.orderItemId, id);
    EXPECT_EQ(item.itemName, "鱼香肉丝");
    EXPECT_EQ(item.itemNum, 2);
    // The fixed price "28" in the line becomes 2800 cents.
    EXPECT_EQ(item.unitPriceCents, 2800);
  });
}

TEST_F(TemporaryDishRequests, WithoutThePermissionTheDishIsNotEvenRead) {
  run(FloorCase{.name = "refused",
                .user = kWithoutPermission,
                .header = kHeader,
                .line = dishLine("0005", "鱼香肉丝", "2"),
                .answer = {"没有权限"},
                .sent = {kVerify}});
  // Neither log text appears, so a user without the permission is refused before the dish line is
  // parsed.
  EXPECT_FALSE(log_.mentions("临时菜协议解析"));
  EXPECT_FALSE(log_.mentions("请求参数[tableOrBillNumber"));
}

// The sample shop has no joined table; a scripted server answers with one.
class TemporaryDishOnAJoinedTable : public ProcessorTest {
 protected:
  // server_ is constructed with the fixture, before SetUp runs, so its port is ready to point the
  // processor at.
  void SetUp() override {
    ProcessorTest::SetUp();
    startProcessor(server_.port());
  }
  ScriptedServer server_;
};

TEST_F(TemporaryDishOnAJoinedTable, IsRefusedBeforeAnythingIsAdded) {
  // A cache entry so that code 0012 resolves to T12, the table the scripted list marks as joined.
  TableInfoDTO cached;
  cached.tableId = "T12";
  processor_->cache().put("0012", cached);
  LoginData user;
  user.token = "tok-1";
  // Signs machine 1 in directly with a token and no sign-in request, so the server receives only
  // the dish request's actions.
  processor_->signIns().storeSignIn(TxtRequest(1, kHeader + "\r\n"), user);
  server_.script(kVerify, kAllVerified);
  // The list answer puts T12 in ORDER_PLACED with tableLinkFlag true and one order, O1.
  server_.script(kList, {{"success", true},
                         {"data",
                          {{"tableList",
                            {{{"tableId", "T12"},
                              {"tableStatus", "ORDER_PLACED"},
                              {"tableLinkFlag", true},
                              {"orderDetailList", {{{"orderId", "O1"}}}}}}}}}});

  // The joined-table refusal comes from the table list alone.
  EXPECT_EQ(ask(1, kHeader, {dishLine("0012", "鱼香肉丝", "2")}),
            (std::vector<std::string>{"联台订单", "请在POS端操作！"}));
  // Only the permission check and the table list arrived, so nothing was added to the cart.
  EXPECT_EQ(server_.receivedActions(), (std::vector<std::string>{kVerify, kList}));
}

}  // namespace
