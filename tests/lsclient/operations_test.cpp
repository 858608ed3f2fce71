// Every operation against the stand-in local server: what goes out (body,
// header grants) and that the answer reads into its records.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "lsclient/actions.h"
#include "lsclient/messages/auth.h"
#include "lsclient/messages/cart_base.h"
#include "lsclient/messages/cart_item.h"
#include "lsclient/messages/cart_order.h"
#include "lsclient/messages/cart_query.h"
#include "lsclient/messages/catalogue.h"
#include "lsclient/messages/order_follow_up.h"
#include "lsclient/messages/return_goods.h"
#include "lsclient/messages/stock.h"
#include "lsclient/messages/table_list.h"
#include "lsclient/messages/table_orders.h"
#include "support/scripted_peer.h"
#include "support/sim_fixture.h"

namespace {

using testing::ElementsAre;
using testing::SizeIs;

class OperationsTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    actAsMaster();
    LSTcpResponse<LoginData> signIn;
    ASSERT_TRUE(agent_->login("1001", "1234", signIn));
    ASSERT_TRUE(signIn.success) << signIn.errorMsg;
    user_ = signIn.data;
    token_ = user_.token;
    log_.clear();
  }

  TableInfoDTO liveTable(const std::string& tableId) {
    LSTcpResponse<TableListDataDTO> tables;
    EXPECT_TRUE(agent_->queryTableList(token_, tables));
    for (const TableInfoDTO& table : tables.data.tableList) {
      if (table.tableId == tableId) return table;
    }
    ADD_FAILURE() << "no table " << tableId;
    return {};
  }

  // Opens a free table and answers its order id.
  std::string openTable(const std::string& tableId, int diners = 2) {
    LSTcpTableOpenRequestDTO body;
    body.businessFormat = "DINNER";
    body.openTableRequest.table.tableId = tableId;
    body.openTableRequest.table.dinnersNum = diners;
    body.openTableRequest.openTableType = "NORMAL";
    LSTcpResponseStatus status;
    EXPECT_TRUE(agent_->openTable(token_, body, status));
    EXPECT_TRUE(status.success) << status.errorMsg;
    TableInfoDTO table = liveTable(tableId);
    return table.orderDetailList.empty() ? "" : table.orderDetailList.front().orderId;
  }

  CartBaseRequest cartOf(const std::string& orderId) {
    CartBaseRequest cart;
    cart.orderId = orderId;
    cart.businessFormat = "DINNER";
    cart.sceneCode = "CART";
    return cart;
  }

  std::vector<OrderItemDTO> orderedItems(const std::string& orderId) {
    LSTcpResponse<CartQueryDataDTO> cart;
    EXPECT_TRUE(agent_->queryCart(token_, cartOf(orderId), cart));
    EXPECT_TRUE(cart.success) << cart.errorMsg;
    std::vector<OrderItemDTO> items;
    for (const OrderBatchDTO& batch : cart.data.dcOrderBatchDTOList) {
      items.insert(items.end(), batch.orderItemList.begin(), batch.orderItemList.end());
    }
    return items;
  }

  LoginData user_;
  std::string token_;
};

TEST_F(OperationsTest, TableListCarriesLiveStatesOrdersAndBookings) {
  LSTcpResponse<TableListDataDTO> answer;
  ASSERT_TRUE(agent_->queryTableList(token_, answer));
  ASSERT_TRUE(answer.success);
  EXPECT_EQ(loggedRequest()["body"]["queryKey"], "");
  EXPECT_EQ(answer.data.tableList.size(), sampleShop().tables.size());
  EXPECT_THAT(answer.data.tableAreaDTOS, SizeIs(3));
  EXPECT_EQ(answer.data.tableStatistics.orderCount, 3);
  EXPECT_EQ(answer.data.tableStatistics.dinersNumTotal, 9);

  std::map<std::string, TableInfoDTO> byId;
  for (const TableInfoDTO& table : answer.data.tableList) byId[table.tableId] = table;
  EXPECT_EQ(byId["T0001"].tableStatus, "FREE");
  EXPECT_EQ(byId["T0001"].areaName, "大厅");
  EXPECT_EQ(byId["T0001"].customCode, "0001");
  EXPECT_EQ(byId["T0004"].tableStatus, "STAY_CLEAN_TABLE");
  EXPECT_EQ(byId["T0005"].tableStatus, "ORDER_PLACED");
  ASSERT_THAT(byId["T0005"].orderDetailList, SizeIs(1));
  EXPECT_EQ(byId["T0005"].orderDetailList[0].businessFormat, "DINNER");
  EXPECT_EQ(byId["T0005"].orderDetailList[0].dinersNum, 3);
  EXPECT_THAT(byId["T0006"].orderDetailList, SizeIs(2));
  EXPECT_TRUE(byId["T0101"].bookingExistFlag);
  ASSERT_THAT(byId["T0101"].tableBookingOrderList, SizeIs(1));
  EXPECT_EQ(byId["T0101"].tableBookingOrderList[0].customerName, "王女士");
  EXPECT_GT(byId["T0101"].tableBookingOrderList[0].dinnerTime, std::int64_t{1} << 32);
}

TEST_F(OperationsTest, CatalogueQueriesSendTheirBodiesAndReadTheShop) {
  LSTcpResponse<CookbookContentListDTO> categories;
  ASSERT_TRUE(agent_->queryCookbookContent(token_, categories));
  EXPECT_TRUE(categories.success);
  EXPECT_EQ(categories.data.contentList.size(), sampleShop().categories.size());
  EXPECT_EQ(categories.data.contentList.at(0).cookbookCategory.customCode, "01");

  LSTcpResponse<CookingMethodStockGroupListDTO> methods;
  ASSERT_TRUE(agent_->queryCookingMethods(token_, methods));
  ASSERT_THAT(methods.data.cookingMethodStockGroupList, SizeIs(2));
  EXPECT_EQ(methods.data.cookingMethodStockGroupList[0].cookingMethodStockList.at(0).customCode,
            "101");

  LSTcpResponse<LSTcpReasonConfigList> reasons;
  ASSERT_TRUE(agent_->queryReasons(token_, "FOOD_BACK", reasons));
  EXPECT_TRUE(reasons.success);
  EXPECT_THAT(reasons.data, SizeIs(4));
  ASSERT_TRUE(agent_->queryReasons(token_, "NO_SUCH_TYPE", reasons));
  EXPECT_TRUE(reasons.success);
  EXPECT_THAT(reasons.data, SizeIs(0));

  LSTcpResponse<DishStockListDTO> stock;
  ASSERT_TRUE(agent_->queryDishStock(token_, stock));
  auto weighed =
      std::find_if(stock.data.dishStockDTOList.begin(), stock.data.dishStockDTOList.end(),
                   [](const DishStockDTO& s) { return s.dishSkuId == "S004"; });
  ASSERT_NE(weighed, stock.data.dishStockDTOList.end());
  EXPECT_EQ(weighed->startNumber, 1.5);

  std::vector<nlohmann::json> sent = loggedRequests();
  ASSERT_THAT(sent, SizeIs(5));
  EXPECT_EQ(sent[0]["body"]["filterCombo"], false);
  EXPECT_EQ(sent[0]["body"]["showSubContent"], false);
  EXPECT_EQ(sent[0]["body"]["dishFieldInfo"], nlohmann::json::array());
  EXPECT_EQ(sent[1]["body"].size(), 6u);  // the plain base
  EXPECT_EQ(sent[2]["body"]["reasonType"], "FOOD_BACK");
  for (const nlohmann::json& request : sent) EXPECT_EQ(request["header"]["authInfo"], "");
}

TEST_F(OperationsTest, DishPagesRunUntilCompleted) {
  std::vector<std::string> dishIds;
  bool completed = false;
  int pageIndex = 1;
  for (; !completed && pageIndex <= 10; ++pageIndex) {
    LSTcpResponse<DishPageDTO> page;
    ASSERT_TRUE(agent_->queryDishPage(token_, pageIndex, 8, page));
    ASSERT_TRUE(page.success) << page.errorMsg;
    for (const DishInfoDTO& dish : page.data.dishList) dishIds.push_back(dish.dishId);
    completed = page.data.completed;
  }
  EXPECT_EQ(pageIndex - 1, 3);
  std::vector<std::string> expected;
  for (const DishInfoDTO& dish : sampleShop().dishes) expected.push_back(dish.dishId);
  EXPECT_EQ(dishIds, expected);
  nlohmann::json body = loggedRequests().at(1)["body"];
  EXPECT_EQ(body["pageIndex"], 2);
  EXPECT_EQ(body["pageSize"], 8);

  LSTcpResponse<DishPageDTO> page;
  ASSERT_TRUE(agent_->queryDishPage(token_, 1, 500, page));
  EXPECT_TRUE(page.data.completed);
  ASSERT_TRUE(agent_->queryDishPage(token_, 0, 500, page));
  EXPECT_FALSE(page.success);
}

TEST_F(OperationsTest, BatchVerifyGrantsOnlyWhatTheUserHolds) {
  EXPECT_TRUE(agent_->batchVerifyAuth(user_, {{"tymo_ord_b_pos_linshicaibxcpk", "FUNCTION"}}));
  nlohmann::json sent = loggedRequest();
  EXPECT_EQ(sent["body"]["accountId"], "A1001");
  EXPECT_EQ(sent["body"]["authRequestList"][0]["authCode"], "tymo_ord_b_pos_linshicaibxcpk");

  LSTcpResponse<LoginData> other;
  ASSERT_TRUE(agent_->login("1002", "8888", other));
  EXPECT_FALSE(
      agent_->batchVerifyAuth(other.data, {{"tymo_ord_b_pos_linshicaibxcpk", "FUNCTION"}}));

  server_->faults().set(ls_action::kBatchVerifyAuth, Fault{.mode = "refuse", .times = 1});
  EXPECT_FALSE(agent_->batchVerifyAuth(user_, {{"tymo_ord_b_pos_linshicaibxcpk", "FUNCTION"}}));
}

TEST_F(OperationsTest, BatchVerifyWithoutDataRefuses) {
  ScriptedPeer peer({{ScriptedPeer::frame(R"({"success":true})")}});
  registry_.set("wxMockIp", "127.0.0.1");
  auto agent = makeAgent(peer.port());
  EXPECT_FALSE(agent->batchVerifyAuth(user_, {{"tymo_ord_b_pos_linshicaibxcpk", "FUNCTION"}}));
}

TEST_F(OperationsTest, TableLifeFromOpeningToMerging) {
  std::string orderId = openTable("T0001", 2);
  ASSERT_FALSE(orderId.empty());
  EXPECT_EQ(liveTable("T0001").tableStatus, "OPEN");

  // A temporary dish into the cart, then ordered with the creation grant.
  AddItemRequest temporary;
  temporary.orderId = orderId;
  temporary.businessFormat = "DINNER";
  temporary.temporaryDishFlag = "Y";
  temporary.itemName = "老坛酸菜鱼";
  temporary.itemPriceStr = "58";
  temporary.itemNumStr = 1;
  temporary.unitName = temporary.secondUnitName = "份";
  temporary.cartItemId = newTraceId();
  LSTcpResponseStatus status;
  ASSERT_TRUE(agent_->addItem(token_, temporary, status));
  ASSERT_TRUE(status.success) << status.errorMsg;
  LSTcpDinnerOrderRequest order;
  order.orderId = orderId;
  order.businessFormat = "DINNER";
  order.jointTableFlag = "N";
  order.currOrderCartItemIdList = {temporary.cartItemId};
  ASSERT_TRUE(agent_->dinnerOrder(token_, order, status));
  ASSERT_TRUE(status.success) << status.errorMsg;

  // Dishes and a set meal in one message.
  LSTcpDinnerAddItemAndOrderRequestDTO dishes;
  dishes.orderId = orderId;
  dishes.businessFormat = "DINNER";
  dishes.preCheck = "N";
  dishes.operateItemSourceType = "CURRENT";
  AddItemRequest chicken;
  chicken.sceneCode = "CART";
  chicken.skuId = "S001";
  chicken.itemNumStr = 2;
  chicken.cartItemId = newTraceId();
  AddItemRequest setMeal = chicken;
  setMeal.skuId = "S016";
  setMeal.itemNumStr = 1;
  setMeal.cartItemId = newTraceId();
  setMeal.comboGroupList = {{"CG161", {CartComboChildDTO{}}}};
  setMeal.comboGroupList[0].childSkuList[0].childSkuId = "S001";
  setMeal.comboGroupList[0].childSkuList[0].childNumStr = "1";
  dishes.goodList = {chicken, setMeal};
  ASSERT_TRUE(agent_->dinnerAddItemAndOrder(token_, dishes, status));
  ASSERT_TRUE(status.success) << status.errorMsg;

  LSTcpModifyOrderNoteRequestDTO note;
  note.orderId = orderId;
  note.businessFormat = "DINNER";
  note.sceneCode = "CART";
  note.orderNoteList = {"少盐"};
  ASSERT_TRUE(agent_->modifyOrderNote(token_, note, status));
  EXPECT_TRUE(status.success) << status.errorMsg;

  std::vector<OrderItemDTO> items = orderedItems(orderId);
  ASSERT_THAT(items, SizeIs(3));
  EXPECT_EQ(items[0].itemName, "老坛酸菜鱼");
  EXPECT_EQ(items[1].itemName, "宫保鸡丁");
  EXPECT_EQ(items[1].itemNum, 2.0);
  EXPECT_EQ(items[1].itemNumStr, "2");
  EXPECT_EQ(liveTable("T0001").tableStatus, "ORDER_PLACED");

  // Follow-ups on the ordered items.
  ASSERT_TRUE(agent_->urgeDish(token_, orderId, {items[1].orderItemId}, status));
  EXPECT_TRUE(status.success) << status.errorMsg;
  ASSERT_TRUE(agent_->finishDish(token_, orderId, {items[0].orderItemId}, status));
  EXPECT_TRUE(status.success) << status.errorMsg;
  LSTcpBatchReturnGoodsRequest giveBack;
  giveBack.orderId = orderId;
  giveBack.businessFormat = "DINNER";
  giveBack.returnOrderItemRequest.returnDishGroups = {{orderId, {{items[1].orderItemId, 1, 0}}}};
  giveBack.returnOrderItemRequest.reasons = {{"R01", "上菜太慢", 0}};
  ASSERT_TRUE(agent_->batchReturnGoods(token_, giveBack, status));
  EXPECT_TRUE(status.success) << status.errorMsg;
  items = orderedItems(orderId);
  EXPECT_EQ(items[0].finishedDishFlag, "Y");
  EXPECT_EQ(items[1].itemNum, 1.0);
  EXPECT_EQ(items[1].refundFlag, "N");

  LSTcpPrintPreCheckoutReceiptRequestDTO receipt;
  receipt.orderId = orderId;
  receipt.businessFormat = "DINNER";
  receipt.sceneCode = "CART";
  ASSERT_TRUE(agent_->printPreCheckoutReceipt(token_, receipt, status));
  EXPECT_TRUE(status.success) << status.errorMsg;

  // Off to another table, then joined by the party of table 5.
  LSTcpSwitchTableRequestDTO move;
  move.orderId = orderId;
  move.targetTable.tableId = "T0002";
  move.targetTable.dinnersNum = 2;
  move.checkAttachFeeChange = true;
  ASSERT_TRUE(agent_->switchTable(token_, move, status));
  EXPECT_TRUE(status.success) << status.errorMsg;
  EXPECT_EQ(liveTable("T0001").tableStatus, "FREE");
  std::string joining = liveTable("T0005").orderDetailList.at(0).orderId;
  LSTcpMergeRemovePromoRequestDTO merge;
  merge.orderId = orderId;
  merge.businessFormat = "DINNER";
  merge.mergeOrderRequest.mainOrderId = orderId;
  merge.mergeOrderRequest.subOrderIds = {joining};
  ASSERT_TRUE(agent_->mergeRemovePromo(token_, merge, status));
  EXPECT_TRUE(status.success) << status.errorMsg;
  EXPECT_THAT(orderedItems(orderId), SizeIs(5));
  EXPECT_EQ(liveTable("T0005").tableStatus, "FREE");

  LSTcpResponse<bool> signOut;
  ASSERT_TRUE(agent_->logout(token_, signOut));
  EXPECT_TRUE(signOut.success);
  EXPECT_TRUE(signOut.data);
}

TEST_F(OperationsTest, WhatGoesOutForTheCartAndOrderMessages) {
  std::string orderId = openTable("T0003");
  LSTcpResponseStatus status;
  LSTcpDinnerAddItemAndOrderRequestDTO dishes;
  dishes.orderId = orderId;
  dishes.preCheck = "N";
  AddItemRequest chicken;
  chicken.sceneCode = "CART";
  chicken.skuId = "S001";
  chicken.itemNumStr = 1;
  dishes.goodList = {chicken};
  ASSERT_TRUE(agent_->dinnerAddItemAndOrder(token_, dishes, status));
  LSTcpModifyOrderNoteRequestDTO note;
  note.orderId = orderId;
  ASSERT_TRUE(agent_->modifyOrderNote(token_, note, status));
  LSTcpSwitchTableRequestDTO move;
  move.orderId = orderId;
  move.targetTable.tableId = "T0102";
  ASSERT_TRUE(agent_->switchTable(token_, move, status));
  LSTcpBatchReturnGoodsRequest giveBack;
  giveBack.orderId = orderId;
  agent_->batchReturnGoods(token_, giveBack, status);
  LSTcpDinnerOrderRequest order;
  order.orderId = orderId;
  agent_->dinnerOrder(token_, order, status);

  std::vector<nlohmann::json> sent = loggedRequests();
  ASSERT_THAT(sent, SizeIs(7));  // the open, the table list, then the five above
  const nlohmann::json& addAndOrder = sent[2];
  EXPECT_EQ(addAndOrder["action"], ls_action::kDinnerAddItemAndOrder);
  EXPECT_EQ(addAndOrder["body"]["deviceId"], "dev-0001");
  EXPECT_EQ(addAndOrder["body"]["preCheck"], "N");
  const nlohmann::json& good = addAndOrder["body"]["goodList"][0];
  EXPECT_EQ(good["deviceId"], "");
  EXPECT_EQ(good["extInfo"], nlohmann::json::object());
  EXPECT_EQ(good["sceneCode"], "CART");
  EXPECT_TRUE(good["weigh"].is_number_float());

  // Own keys only: the identity goes in the header alone.
  EXPECT_FALSE(sent[3]["body"].contains("deviceId"));
  EXPECT_EQ(sent[3]["body"].size(), 4u);
  EXPECT_EQ(sent[4]["body"].size(), 3u);
  EXPECT_EQ(sent[4]["header"]["deviceId"], "dev-0001");

  std::vector<std::string> grants;
  for (const nlohmann::json& request : sent) grants.push_back(request["header"]["authInfo"]);
  EXPECT_THAT(grants,
              ElementsAre("", "", "", "", "",
                          R"({"grantReqId":null,"authType":"NORMAL","authCode":)"
                          R"("tymo_ord_b_pos_return","authValue":null,"grantAccountId":null,)"
                          R"("grantUserPwd":null,"grantUserId":null,"grantUserName":null})",
                          R"({"grantReqId":null,"authType":"NORMAL","authCode":)"
                          R"("tymo_ord_b_pos_create","authValue":null,"grantAccountId":null,)"
                          R"("grantUserPwd":null,"grantUserId":null,"grantUserName":null})"));
}

// Each operation, sent for an order or table the shop does not know, or with
// a token it never issued: a well-formed refusal, never a transport failure.
struct Refusal {
  const char* name;
  std::function<bool(LocalServerTcpAgent&, const std::string&, LSTcpResponseStatus&)> call;
};

template <class Data, class Call>
bool withData(Call call, LSTcpResponseStatus& status) {
  LSTcpResponse<Data> answer;
  bool result = call(answer);
  status = answer;
  return result;
}

std::vector<Refusal> refusals() {
  auto cart = [] {
    CartBaseRequest body;
    body.orderId = "NO-SUCH-ORDER";
    return body;
  };
  return {
      {"openTable",
       [](LocalServerTcpAgent& a, const std::string& t, LSTcpResponseStatus& s) {
         LSTcpTableOpenRequestDTO body;
         body.openTableRequest.table = {"NO-SUCH-TABLE", "", "", "", "", 2, 0, ""};
         return a.openTable(t, body, s);
       }},
      {"switchTable",
       [](LocalServerTcpAgent& a, const std::string& t, LSTcpResponseStatus& s) {
         LSTcpSwitchTableRequestDTO body;
         body.orderId = "NO-SUCH-ORDER";
         body.targetTable.tableId = "T0002";
         return a.switchTable(t, body, s);
       }},
      {"mergeRemovePromo",
       [](LocalServerTcpAgent& a, const std::string& t, LSTcpResponseStatus& s) {
         LSTcpMergeRemovePromoRequestDTO body;
         body.orderId = body.mergeOrderRequest.mainOrderId = "NO-SUCH-ORDER";
         body.mergeOrderRequest.subOrderIds = {"OTHER"};
         return a.mergeRemovePromo(t, body, s);
       }},
      {"dinnerAddItemAndOrder",
       [](LocalServerTcpAgent& a, const std::string& t, LSTcpResponseStatus& s) {
         LSTcpDinnerAddItemAndOrderRequestDTO body;
         body.orderId = "NO-SUCH-ORDER";
         return a.dinnerAddItemAndOrder(t, body, s);
       }},
      {"addItem",
       [](LocalServerTcpAgent& a, const std::string& t, LSTcpResponseStatus& s) {
         AddItemRequest body;
         body.orderId = "NO-SUCH-ORDER";
         return a.addItem(t, body, s);
       }},
      {"dinnerOrder",
       [](LocalServerTcpAgent& a, const std::string& t, LSTcpResponseStatus& s) {
         LSTcpDinnerOrderRequest body;
         body.orderId = "NO-SUCH-ORDER";
         return a.dinnerOrder(t, body, s);
       }},
      {"modifyOrderNote",
       [](LocalServerTcpAgent& a, const std::string& t, LSTcpResponseStatus& s) {
         LSTcpModifyOrderNoteRequestDTO body;
         body.orderId = "NO-SUCH-ORDER";
         return a.modifyOrderNote(t, body, s);
       }},
      {"printPreCheckoutReceipt",
       [](LocalServerTcpAgent& a, const std::string& t, LSTcpResponseStatus& s) {
         LSTcpPrintPreCheckoutReceiptRequestDTO body;
         body.orderId = "NO-SUCH-ORDER";
         return a.printPreCheckoutReceipt(t, body, s);
       }},
      {"urgeDish", [](LocalServerTcpAgent& a, const std::string& t,
                      LSTcpResponseStatus& s) { return a.urgeDish(t, "NO-SUCH-ORDER", {}, s); }},
      {"finishDish",
       [](LocalServerTcpAgent& a, const std::string& t, LSTcpResponseStatus& s) {
         return a.finishDish(t, "NO-SUCH-ORDER", {"ITEM"}, s);
       }},
      {"batchReturnGoods",
       [](LocalServerTcpAgent& a, const std::string& t, LSTcpResponseStatus& s) {
         LSTcpBatchReturnGoodsRequest body;
         body.orderId = "NO-SUCH-ORDER";
         return a.batchReturnGoods(t, body, s);
       }},
      {"queryCart",
       [cart](LocalServerTcpAgent& a, const std::string& t, LSTcpResponseStatus& s) {
         return withData<CartQueryDataDTO>(
             [&](LSTcpResponse<CartQueryDataDTO>& r) { return a.queryCart(t, cart(), r); }, s);
       }},
      {"queryTableList",
       [](LocalServerTcpAgent& a, const std::string& t, LSTcpResponseStatus& s) {
         return withData<TableListDataDTO>(
             [&](LSTcpResponse<TableListDataDTO>& r) { return a.queryTableList(t, r); }, s);
       }},
      {"queryDishStock",
       [](LocalServerTcpAgent& a, const std::string& t, LSTcpResponseStatus& s) {
         return withData<DishStockListDTO>(
             [&](LSTcpResponse<DishStockListDTO>& r) { return a.queryDishStock(t, r); }, s);
       }},
      {"logout",
       [](LocalServerTcpAgent& a, const std::string& t, LSTcpResponseStatus& s) {
         return withData<bool>([&](LSTcpResponse<bool>& r) { return a.logout(t, r); }, s);
       }},
  };
}

TEST_F(OperationsTest, UnknownOrdersTablesAndTokensAreRefused) {
  for (const Refusal& refusal : refusals()) {
    SCOPED_TRACE(refusal.name);
    LSTcpResponseStatus status;
    EXPECT_TRUE(refusal.call(*agent_, "not-a-token", status));
    EXPECT_FALSE(status.success);
    EXPECT_EQ(status.errorCode, "ERR_TOKEN_INVALID");

    // The read-only ones have nothing unknown to refuse with a good token.
    std::string name = refusal.name;
    if (name.starts_with("query") && name != "queryCart") continue;
    if (name == "logout") continue;
    status = {};
    EXPECT_TRUE(refusal.call(*agent_, token_, status));
    EXPECT_FALSE(status.success);
    EXPECT_FALSE(status.errorCode.empty());
    EXPECT_FALSE(status.errorMsg.empty());
  }
}

TEST_F(OperationsTest, GrantedActionsNeedTheGrantAndThePermission) {
  std::string orderId = liveTable("T0005").orderDetailList.at(0).orderId;
  std::string itemId = orderedItems(orderId).at(0).orderItemId;
  LSTcpBatchReturnGoodsRequest giveBack;
  giveBack.orderId = orderId;
  giveBack.returnOrderItemRequest.returnDishGroups = {{orderId, {{itemId, 1, 0}}}};

  // 1002 may create orders but not return dishes.
  LSTcpResponse<LoginData> other;
  ASSERT_TRUE(agent_->login("1002", "8888", other));
  LSTcpResponseStatus status;
  ASSERT_TRUE(agent_->batchReturnGoods(other.data.token, giveBack, status));
  EXPECT_EQ(status.errorCode, "ERR_NO_PERMISSION");

  // Without the grant in the header the server refuses whoever asks.
  LSTcpRequest<LSTcpBatchReturnGoodsRequest> bare;
  bare.action = ls_action::kBatchReturnGoods;
  bare.header.token = token_;
  bare.body = giveBack;
  ASSERT_TRUE(agent_->request(bare, status));
  EXPECT_EQ(status.errorCode, "ERR_AUTH_INFO_INVALID");

  ASSERT_TRUE(agent_->batchReturnGoods(token_, giveBack, status));
  EXPECT_TRUE(status.success) << status.errorMsg;
  EXPECT_EQ(orderedItems(orderId).at(0).refundFlag, "Y");
}

}  // namespace
