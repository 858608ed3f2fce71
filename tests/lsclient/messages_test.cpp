// The JSON form of every message body and answer: exact keys, types and
// defaults as the local server expects them, and the reading rule (lenient
// by key, strict by type) on the answers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/json_fields.h"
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

namespace {

using testing::HasSubstr;

// Writes a record and marks the test failed, without stopping it, when writing fails.
template <class T>
std::string textOf(const T& record) {
  std::string text, error;
  EXPECT_TRUE(json_fields::toJsonText(record, text, error)) << error;
  return text;
}

// A body's text, computed once from a default-constructed body when the table is built, and the
// exact text expected.
struct DefaultCase {
  const char* name;
  std::string written;
  std::string expected;
};

class DefaultBodyTest : public testing::TestWithParam<DefaultCase> {};

// The comparison is exact, so any key added, removed, renamed or given another default shows up
// here.
TEST_P(DefaultBodyTest, WritesEveryKeyWithItsDefault) {
  EXPECT_EQ(GetParam().written, GetParam().expected);
}

// Every key is written even when unset, keys are sorted, and nested records such as targetTable,
// openTableRequest and returnOrderItemRequest appear whole with their own defaults. Most bodies
// carry the base keys brandId, deviceId, enterpriseId, extInfo, requestId and shopId; some, such
// as modifyOrderNote, printPreCheckoutReceipt and switchTable, carry only their own. Non-empty
// defaults include checkBusinessFormat true on cart bodies, several check flags true on
// dinnerOrder, and its operateItemSourceType "ALL". Unset double fields are written as 0.0.
// preCheck is a boolean in dinnerOrder but a text in dinnerAddItemAndOrder.
INSTANTIATE_TEST_SUITE_P(
    Bodies, DefaultBodyTest,
    testing::Values(
        DefaultCase{"authBatchVerify", textOf(LSTcpAuthBatchVerifyRequestDTO{}),
                    R"({"accountId":"","authRequestList":[],"brandId":"","deviceId":"",)"
                    R"("enterpriseId":"","extInfo":{},"requestId":"","shopId":""})"},
        DefaultCase{"tableList", textOf(LSTcpTableListRequestDTO{}),
                    R"({"brandId":"","deviceId":"","enterpriseId":"","extInfo":{},"queryKey":"",)"
                    R"("requestId":"","shopId":""})"},
        DefaultCase{"dishCategory", textOf(LSTcpDishCategoryRequestDTO{}),
                    R"({"brandId":"","deviceId":"","dishFieldInfo":[],"enterpriseId":"",)"
                    R"("extInfo":{},"filterCombo":false,"requestId":"","shopId":"",)"
                    R"("showSubContent":false})"},
        DefaultCase{"dishList", textOf(LSTcpDishListRequestDTO{}),
                    R"({"brandId":"","deviceId":"","enterpriseId":"","extInfo":{},"pageIndex":0,)"
                    R"("pageSize":0,"requestId":"","shopId":""})"},
        DefaultCase{"reasonConfig", textOf(LSTcpReasonConfigRequestDTO{}),
                    R"({"brandId":"","deviceId":"","enterpriseId":"","extInfo":{},)"
                    R"("reasonType":"","requestId":"","shopId":""})"},
        // Own keys only: no base member, no "deviceId".
        DefaultCase{"modifyOrderNote", textOf(LSTcpModifyOrderNoteRequestDTO{}),
                    R"({"businessFormat":"","orderId":"","orderNoteList":[],"sceneCode":""})"},
        DefaultCase{"printPreCheckoutReceipt", textOf(LSTcpPrintPreCheckoutReceiptRequestDTO{}),
                    R"({"businessFormat":"","joinTableMergeOrder":false,"orderId":"",)"
                    R"("printScanPayCodeFlag":false,"sceneCode":"","ticketExitIds":[]})"},
        DefaultCase{"switchTable", textOf(LSTcpSwitchTableRequestDTO{}),
                    R"({"checkAttachFeeChange":false,"orderId":"","targetTable":{"areaId":"",)"
                    R"("areaName":"","bookingOrderNo":"","dinnersNum":0,"tableId":"",)"
                    R"("tableName":"","tableNo":"","tableNum":0}})"},
        DefaultCase{"urgeDish", textOf(LSTcpUrgeDishRequestDTO{}),
                    R"({"brandId":"","deviceId":"","enterpriseId":"","extInfo":{},)"
                    R"("requestId":"","shopId":"","urgeDishGroups":[]})"},
        DefaultCase{"finishDish", textOf(LSTcpFinishDishRequestDTO{}),
                    R"({"brandId":"","containChildDish":"","deviceId":"","enterpriseId":"",)"
                    R"("extInfo":{},"finishDishGroups":[],"isCancel":false,"requestId":"",)"
                    R"("shopId":""})"},
        DefaultCase{"batchReturnGoods", textOf(LSTcpBatchReturnGoodsRequest{}),
                    R"({"brandId":"","businessFormat":"","deviceId":"","enterpriseId":"",)"
                    R"("extInfo":{},"orderId":"","requestId":"","returnOrderItemRequest":{)"
                    R"("isAbolishReturn":false,"lineRefund":false,"printReceipt":false,)"
                    R"("reasons":[],"returnDishGroups":[],"returnItemOperateType":""},)"
                    R"("shopId":""})"},
        DefaultCase{"cartBase", textOf(CartBaseRequest{}),
                    R"({"brandId":"","businessFormat":"","checkBusinessFormat":true,)"
                    R"("deviceId":"","enterpriseId":"","extInfo":{},"modifyOrderSceneCode":"",)"
                    R"("orderId":"","orderType":"","requestId":"","sceneCode":"","shopId":""})"},
        DefaultCase{"tableOpen", textOf(LSTcpTableOpenRequestDTO{}),
                    R"({"brandId":"","businessFormat":"","deviceId":"","enterpriseId":"",)"
                    R"("extInfo":{},"openTableRequest":{"openTableType":"","table":{"areaId":"",)"
                    R"("areaName":"","bookingOrderNo":"","dinnersNum":0,"tableId":"",)"
                    R"("tableName":"","tableNo":"","tableNum":0},"tableRemarks":[]},)"
                    R"("requestId":"","sceneCode":"","shopId":""})"},
        DefaultCase{"mergeRemovePromo", textOf(LSTcpMergeRemovePromoRequestDTO{}),
                    R"({"brandId":"","businessFormat":"","checkBusinessFormat":true,)"
                    R"("deviceId":"","enterpriseId":"","extInfo":{},"mergeOrderRequest":{)"
                    R"("mainOrderId":"","subOrderIds":[]},"modifyOrderSceneCode":"",)"
                    R"("orderId":"","orderType":"","requestId":"","sceneCode":"","shopId":""})"},
        // Unset numbers go out as the JSON library writes doubles: 0.0.
        DefaultCase{"addItem", textOf(AddItemRequest{}),
                    R"({"addSpiceAttachGroupList":[],"brandId":"","businessFormat":"",)"
                    R"("cartItemId":"","cartItemNoteList":[],"changePriceFlag":"",)"
                    R"("checkBusinessFormat":true,"comboGroupList":[],"cookAttachGroupList":[],)"
                    R"("cookbookId":"","cookbookType":"","customerFlag":"","deviceId":"",)"
                    R"("doubleUnitWeighDishFlag":"","enterpriseId":"","extInfo":{},)"
                    R"("itemExtType":"","itemName":"","itemNoCard":"","itemNumStr":0.0,)"
                    R"("itemPriceStr":"","itemType":"","joinManualPromoFlag":"","mealNum":0.0,)"
                    R"("modifyOrderSceneCode":"","mustOrderFlag":"","orderId":"","orderType":"",)"
                    R"("orderUnitId":"","orderUnitName":"","orderUnitNum":0.0,"priceType":"",)"
                    R"("requestId":"","requisiteCookMethodFlag":"","requisiteSideDishFlag":"",)"
                    R"("sceneCode":"","secondUnitId":"","secondUnitName":"","shopId":"",)"
                    R"("singlePackFlag":"","skuId":"","temporaryDishFlag":"",)"
                    R"("ticketExitIdList":[],"unitId":"","unitName":"","waitCallFlag":"",)"
                    R"("weigh":0.0,"weighDishFlag":""})"},
        DefaultCase{"cartComboChild", textOf(CartComboChildDTO{}),
                    R"({"addSpiceAttachGroups":[],"alternativeSkuId":"","cartItemId":"",)"
                    R"("cartItemNoteList":[],"childDoubleUnitWeighDishFlag":"",)"
                    R"("childNumStr":"","childOrderUnitNumStr":"","childSkuId":"",)"
                    R"("childWeighFlag":"","childWeighItemPrice":"","cookAttachGroupList":[],)"
                    R"("itemName":"","itemNum":0.0,"itemPriceStr":"",)"
                    R"("requisiteCookMethodFlag":"","requisiteSideDishFlag":"",)"
                    R"("secondUnitId":"","secondUnitName":"","singlePackFlag":"",)"
                    R"("temporaryDishFlag":"","ticketExitIdList":[],"unitId":"","unitName":"",)"
                    R"("waitCallFlag":"","weigh":0.0,"weighDishFlag":""})"},
        DefaultCase{"dinnerOrder", textOf(LSTcpDinnerOrderRequest{}),
                    R"({"brandId":"","businessFormat":"","checkBusinessFormat":true,)"
                    R"("checkCookingMethod":false,"checkDinnerTime":true,"checkItemPrice":true,)"
                    R"("checkItemSourceChange":false,"checkLimitOrderRule":true,)"
                    R"("checkPromoRemove":false,"checkStockCanOverSold":true,)"
                    R"("couponCheck":false,"currOrderCartItemIdList":[],"deviceId":"",)"
                    R"("enterpriseId":"","extInfo":{},"jointTableFlag":"",)"
                    R"("modifyOrderSceneCode":"","operateItemSourceType":"ALL","orderId":"",)"
                    R"("orderIdList":[],"orderPrintTypes":[],"orderType":"","preCheck":false,)"
                    R"("requestId":"","sceneCode":"","shopId":"","ticketExitIds":[]})"},
        // Here "preCheck" is a text.
        DefaultCase{"dinnerAddItemAndOrder", textOf(LSTcpDinnerAddItemAndOrderRequestDTO{}),
                    R"({"brandId":"","businessFormat":"","checkBusinessFormat":true,)"
                    R"("deviceId":"","enterpriseId":"","extInfo":{},"goodList":[],)"
                    R"("modifyOrderSceneCode":"","operateItemSourceType":"","orderId":"",)"
                    R"("orderType":"","preCheck":"","requestId":"","sceneCode":"","shopId":""})"},
        DefaultCase{"returnItem", textOf(ReturnItemDTO{}),
                    R"({"breakageNum":0.0,"orderItemId":"","returnNum":0.0})"}),
    [](const testing::TestParamInfo<DefaultCase>& info) { return info.param.name; });

// AddItemRequest declares its own sceneCode, hiding the one it inherits from CartBaseRequest. Both
// live in the object.
TEST(CartItemTest, OwnSceneCodeHidesTheInheritedOne) {
  AddItemRequest item;
  item.sceneCode = "CART";
  // The cast reaches the hidden inherited member, which the writer must not use.
  static_cast<CartBaseRequest&>(item).sceneCode = "INHERITED";
  // Only the own sceneCode is written; the inherited value appears nowhere in the text.
  nlohmann::json written = json_fields::toJson(item);
  EXPECT_EQ(written["sceneCode"], "CART");
  EXPECT_EQ(textOf(item).find("INHERITED"), std::string::npos);

  AddItemRequest read;
  std::string error;
  // Reading back fills the own sceneCode with CART.
  ASSERT_TRUE(json_fields::fromJson(written, read, error)) << error;
  EXPECT_EQ(read.sceneCode, "CART");
}

// An order's goodList holds whole AddItemRequest bodies; each item writes its own base keys with
// its own values, not the order's.
TEST(CartItemTest, GoodListItemsAreWholeBodiesWithTheirOwnBaseMembers) {
  LSTcpDinnerAddItemAndOrderRequestDTO order;
  order.deviceId = "dev-0001";
  order.preCheck = "N";
  AddItemRequest item;
  item.sceneCode = "CART";
  item.skuId = "S001";
  // Set to show how a whole-number double is written inside the list.
  item.itemNumStr = 2;
  // One combo group holding one default child, so a child list gets written.
  item.comboGroupList.push_back({"CG1", {CartComboChildDTO{}}});
  order.goodList.push_back(item);

  nlohmann::json written = json_fields::toJson(order);
  EXPECT_EQ(written["preCheck"], "N");
  const nlohmann::json& good = written["goodList"][0];
  // Empty, although the order's deviceId is dev-0001: nothing copies order values into the items.
  EXPECT_EQ(good["deviceId"], "");
  EXPECT_EQ(good["extInfo"], nlohmann::json::object());
  EXPECT_EQ(good["requestId"], "");
  // True is the item's own default, as in the addItem row above.
  EXPECT_EQ(good["checkBusinessFormat"], true);
  EXPECT_EQ(good["sceneCode"], "CART");
  // Same key count as a default item, so an item in the list neither gains nor loses keys.
  EXPECT_EQ(good.size(), json_fields::toJson(AddItemRequest{}).size());
  std::string text = textOf(order);
  // itemNumStr is a double, so 2 is written as 2.0.
  EXPECT_THAT(text, HasSubstr(R"("itemNumStr":2.0,)"));
  // The combo group's children are written under the key childSkuList, each as a full
  // CartComboChildDTO whose first sorted key is addSpiceAttachGroups.
  EXPECT_THAT(text, HasSubstr(R"("childSkuList":[{"addSpiceAttachGroups":[])"));
}

TEST(CartBaseTest, BodiesCopyTheirBaseMembersAsAGroup) {
  CartBaseRequest body;
  body.requestId = "r1";
  body.shopId = "S30001";
  body.extInfo["source"] = "handheld";
  body.orderId = "ORD1";
  // Copying a body copies its base members, extInfo included, together with its own, so both write
  // the same text.
  CartBaseRequest copy = body;
  EXPECT_EQ(textOf(copy), textOf(body));
  EXPECT_THAT(textOf(copy), HasSubstr(R"("extInfo":{"source":"handheld"})"));
}

// Reads an answer's text into its record; the message on failure.
template <class T>
std::function<bool(std::string&)> reads(std::string text) {
  // The text is captured by value so the closure can run after reads returns; each run reads into
  // a fresh default record.
  return [text](std::string& error) {
    T record;
    // Returns the read's own flag; on failure, error holds its message.
    return json_fields::fromJsonText(text, record, error);
  };
}

// One answer-reading row: the read to run, whether it succeeds, and part of the expected failure
// message.
struct ReadCase {
  const char* name;
  // Built by reads<T>.
  std::function<bool(std::string&)> read;
  bool parses;
  const char* errorPart;  // of the failure message
};

class AnswerReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(AnswerReadTest, LenientByKeyStrictByType) {
  std::string error;
  // The message is printed when the result is unexpected, and matched only when a failure is
  // expected.
  EXPECT_EQ(GetParam().read(error), GetParam().parses) << error;
  if (!GetParam().parses) {
    EXPECT_THAT(error, HasSubstr(GetParam().errorPart));
  }
}

// Missing keys never fail a read: a table list with only tables, or a cart query with an empty
// cartDTO and no batches, parses. A wrong type fails at any depth, and the message gives the JSON
// pointer to the value, with array indices, such as
// /dcOrderBatchDTOList/0/orderItemList/0/itemNum. Each of these fails: text where a number or
// boolean is due, null where a string is due, an array where an object is due, and an object where
// an array is due. For LSTcpReasonConfigList, data itself must be an array.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerReadTest,
    testing::Values(
        ReadCase{"tableListWithOnlyTables",
                 reads<TableListDataDTO>(R"({"tableList":[{"tableId":"T1"}]})"), true, ""},
        ReadCase{"statisticsAsArray", reads<TableListDataDTO>(R"({"tableStatistics":[]})"), false,
                 "(/tableStatistics) type must be object, but is array"},
        ReadCase{"areaSortAsText", reads<TableListDataDTO>(R"({"tableAreaDTOS":[{"sort":"1"}]})"),
                 false, "(/tableAreaDTOS/0/sort) type must be number"},
        ReadCase{"hasVerifyAsText", reads<AuthVerifyResultDTO>(R"({"hasVerify":"true"})"), false,
                 "(/hasVerify) type must be boolean"},
        ReadCase{"completedAsNumber", reads<DishPageDTO>(R"({"completed":1})"), false,
                 "(/completed) type must be boolean"},
        ReadCase{"dishListAsObject", reads<DishPageDTO>(R"({"dishList":{}})"), false,
                 "(/dishList) type must be array, but is object"},
        ReadCase{"nullGroupName",
                 reads<CookingMethodStockGroupListDTO>(
                     R"({"cookingMethodStockGroupList":[{"groupName":null}]})"),
                 false, "(/cookingMethodStockGroupList/0/groupName) type must be string"},
        ReadCase{"contentListAsObject", reads<CookbookContentListDTO>(R"({"contentList":{}})"),
                 false, "(/contentList) type must be array"},
        ReadCase{"reasonsAsObject",
                 reads<LSTcpResponse<LSTcpReasonConfigList>>(R"({"success":true,"data":{}})"),
                 false, "(/data) type must be array, but is object"},
        ReadCase{"cartWithoutBatches", reads<CartQueryDataDTO>(R"({"cartDTO":{}})"), true, ""},
        ReadCase{"itemNumAsText",
                 reads<CartQueryDataDTO>(
                     R"({"dcOrderBatchDTOList":[{"orderItemList":[{"itemNum":"2"}]}]})"),
                 false, "(/dcOrderBatchDTOList/0/orderItemList/0/itemNum) type must be number"},
        ReadCase{"startNumberAsText",
                 reads<DishStockListDTO>(R"({"dishStockDTOList":[{"startNumber":"1.5"}]})"), false,
                 "(/dishStockDTOList/0/startNumber) type must be number"},
        ReadCase{"mealPeriodsAsObject",
                 reads<DishStockListDTO>(R"({"dishStockDTOList":[{"mealPeriodStockList":{}}]})"),
                 false, "type must be array"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(AnswerReadTest, MissingKeysKeepDefaultsAndNumbersKeepFractions) {
  TableListDataDTO tables;
  std::string error;
  // Only tableList is present in the text; everything else must come from defaults.
  ASSERT_TRUE(json_fields::fromJsonText(R"({"tableList":[{"tableId":"T1"}]})", tables, error));
  ASSERT_EQ(tables.tableList.size(), 1u);
  // The absent lists stay empty rather than failing the read.
  EXPECT_TRUE(tables.tableAreaDTOS.empty());
  EXPECT_TRUE(tables.totalList.empty());
  // tableStatistics is an absent nested object; its fields keep 0 and an empty text.
  EXPECT_EQ(tables.tableStatistics.orderCount, 0);
  EXPECT_EQ(tables.tableStatistics.totalFeeStr, "");

  DishStockListDTO stock;
  ASSERT_TRUE(
      json_fields::fromJsonText(R"({"dishStockDTOList":[{"startNumber":1.5}]})", stock, error));
  // startNumber keeps its fraction, 1.5, unlike the integer requestCloudRt in the envelope tests.
  EXPECT_EQ(stock.dishStockDTOList.at(0).startNumber, 1.5);

  LSTcpResponse<AuthVerifyResultDTO> verify;
  ASSERT_TRUE(json_fields::fromJsonText(R"({"success":true})", verify, error));
  // With no data key, the nested result keeps hasVerify false.
  EXPECT_FALSE(verify.data.hasVerify);
}

}  // namespace
