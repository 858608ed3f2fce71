// Opening, switching and merging tables from a handheld, through the request
// cycle against the sample shop's local server. Its floor at start: order
// ORD000001 (3 guests) on table 0005 (T0005), orders ORD000002 and ORD000003
// on table 0006 (T0006), the other tables free; the next order opened is
// ORD000004.

#include <gtest/gtest.h>

#include "lsclient/actions.h"
#include "support/shop_floor_fixture.h"

namespace {

// The action names under short aliases, so each case's sent list reads in request order. Switch
// and merge send kList before their own action, and the table-list refusal cases stop right after
// it.
const std::string kList = ls_action::kQueryTableList;
const std::string kOpen = ls_action::kOpenTable;
const std::string kSwitch = ls_action::kSwitchTable;
const std::string kMerge = ls_action::kMergeRemovePromo;
// Employee 1001 with password 1234, in the form FloorCase::user takes: run splits it at the first
// blank and signs it in on machine 001 before the case's own request.
const std::string kWaiter = "1001 1234";

// The data lines of KT, and of HT and BT (the second table at column 8).
std::string openLine(const std::string& table, const std::string& guests) {
  // Pads the table number to four bytes and adds one blank before the guest count. For example,
  // openLine("0001", "4") gives "0001 4" and openLine("3", "12") gives "3    12"; the TwelveGuests
  // case shows that the short number "3" still names table 0003.
  return column(table, 4) + " " + guests;
}
// The first table padded to eight bytes with the second straight after it, so twoTables("0005",
// "0001") is "0005    0001". Text that a case appends follows the second table with no blank in
// between.
std::string twoTables(const std::string& first, const std::string& second) {
  return column(first, 8) + second;
}
// A before step that opens table 0001 for four guests. On the starting floor this creates
// ORD000004 on T0001, which gives the switch and merge cases an occupied second table.
const std::pair<std::string, std::string> kOpenTable0001{"KT   001", openLine("0001", "4")};

// Table 0001 of the sample shop as the order messages name it.
nlohmann::json table0001(int diners) {
  // Only the diner count varies. The open cases expect the count the new order gets (1 when the
  // line says "00" or leaves it blank), and the switch case expects 3, the guests of the order
  // that moves.
  return {{"tableId", "T0001"}, {"tableNo", "A01"},    {"tableName", "大厅1号"},
          {"areaId", "AR01"},   {"areaName", "大厅"},  {"dinnersNum", diners},
          {"tableNum", 4},      {"bookingOrderNo", ""}};
}

// Each parameter is one FloorCase. gtest builds a new fixture and runs SetUp for every case, so no
// case sees envelopes received during another.
class TableRequests : public ShopFloorTest, public ::testing::WithParamInterface<FloorCase> {};

// run does all the checking (answer, action order, envelope members and floor lines), so the
// envelopes it returns are not needed here.
TEST_P(TableRequests, AnswerSendAndChangeTheFloor) {
  run(GetParam());
}

// The last argument names each test after FloorCase::name, so names must stay unique within a
// suite and hold only letters, digits and underscores. A refused or unanswered open leaves the
// floor as it was, and an unknown table or a missing sign-in is answered without any request to
// the server.
INSTANTIATE_TEST_SUITE_P(
    OpenTable, TableRequests,
    ::testing::Values(
        FloorCase{.name = "GuestCount00OpensForOne",
                  .user = kWaiter,
                  .header = "KT   001",
                  .line = openLine("0001", "00") + " 00011 F000001 00000042",
                  .answer = {"0001 台开台正常！"},
                  .sent = {kOpen},
                  .envelopes = {{kOpen,
                                 {{"header", {{"authInfo", ""}}},
                                  {"body",
                                   {{"businessFormat", "DINNER"},
                                    {"sceneCode", ""},
                                    {"openTableRequest",
                                     {{"table", table0001(1)},
                                      {"openTableType", "NORMAL"},
                                      {"tableRemarks", nlohmann::json::array()}}}}}}}},
                  .floor = {"T0001: ORD000004 (1 guests, 0 batches, 0 in cart)"}},
        FloorCase{
            .name = "BlankGuestCountOpensForOne",
            .user = kWaiter,
            .header = "KT   001",
            .line = "0002",
            .answer = {"0002 台开台正常！"},
            .sent = {kOpen},
            .envelopes = {{kOpen,
                           {{"body", {{"openTableRequest", {{"table", {{"dinnersNum", 1}}}}}}}}}},
            .floor = {"T0002: ORD000004 (1 guests, 0 batches, 0 in cart)"}},
        FloorCase{
            .name = "TwelveGuests",
            .user = kWaiter,
            .header = "KT   001",
            .line = openLine("3", "12"),
            .answer = {"0003 台开台正常！"},
            .sent = {kOpen},
            .envelopes = {{kOpen,
                           {{"body", {{"openTableRequest", {{"table", {{"dinnersNum", 12}}}}}}}}}},
            .floor = {"T0003: ORD000004 (12 guests, 0 batches, 0 in cart)"}},
        // The live table is not looked at: the server refuses, with a
        // message longer than a line.
        FloorCase{.name = "AnOpenTableIsStillAsked",
                  .user = kWaiter,
                  .header = "KT   001",
                  .line = openLine("0005", "4"),
                  .answer = {"0005 台开台失败！", "桌台非空闲状态，不能", "开台"},
                  .sent = {kOpen},
                  .floor = {"T0005: ORD000001 (3 guests, 1 batches, 0 in cart)"}},
        FloorCase{.name = "NoAnswerIsARefusalWithoutMessage",
                  .user = kWaiter,
                  .fault = std::pair{kOpen, noAnswer()},
                  .header = "KT   001",
                  .line = openLine("0001", "4"),
                  .answer = {"0001 台开台失败！"},
                  .sent = {kOpen},
                  .floor = {"T0001:"}},
        FloorCase{.name = "NotSignedIn",
                  .header = "KT   001",
                  .line = openLine("0001", "4"),
                  .answer = {"尚未登录"},
                  .sent = {}},
        FloorCase{.name = "UnknownTable",
                  .user = kWaiter,
                  .header = "KT   001",
                  .line = openLine("0099", "4"),
                  .answer = {"无效参数"},
                  .sent = {}}),
    [](const auto& info) { return info.param.name; });

// A switch that passes the local checks lists the tables first and then judges the table left: a
// free one, or one holding two orders, is answered locally after kList. An unknown target or a
// missing sign-in stops before any request. In the success case ORD000001 moves from T0005 to
// T0001 with its 3 guests and its one batch, and T0005 ends empty.
INSTANTIATE_TEST_SUITE_P(
    SwitchTable, TableRequests,
    ::testing::Values(FloorCase{.name = "TheOrderMovesWithItsGuests",
                                .user = kWaiter,
                                .header = "HT   001",
                                .line = twoTables("0005", "0001") + "F000001 00000042",
                                .answer = {"换台成功！"},
                                .sent = {kList, kSwitch},
                                .envelopes = {{kSwitch,
                                               {{"body",
                                                 {{"checkAttachFeeChange", true},
                                                  {"orderId", "ORD000001"},
                                                  {"targetTable", table0001(3)}}}}}},
                                .floor = {"T0005:",
                                          "T0001: ORD000001 (3 guests, 1 batches, 0 in cart)"}},
                      FloorCase{.name = "TwoOrdersOnTheTableLeftSendNothing",
                                .user = kWaiter,
                                .header = "HT   001",
                                .line = twoTables("0006", "0001"),
                                .answer = {"操作失败！", "请在POS端操作"},
                                .sent = {kList}},
                      FloorCase{.name = "FreeTableLeft",
                                .user = kWaiter,
                                .header = "HT   001",
                                .line = twoTables("0001", "0002"),
                                .answer = {"尚未开台"},
                                .sent = {kList}},
                      // The target is not looked at; the server refuses an occupied one.
                      FloorCase{.name = "OccupiedTargetIsTheServersCall",
                                .user = kWaiter,
                                .before = {kOpenTable0001},
                                .header = "HT   001",
                                .line = twoTables("0005", "0001"),
                                .answer = {"换台失败！", "目标桌台非空闲状态，", "不能换台"},
                                .sent = {kList, kSwitch},
                                .floor = {"T0005: ORD000001 (3 guests, 1 batches, 0 in cart)"}},
                      FloorCase{.name = "SameTableTwiceStillGoesToTheServer",
                                .user = kWaiter,
                                .header = "HT   001",
                                .line = twoTables("0005", "0005"),
                                .answer = {"换台失败！", "目标桌台非空闲状态，", "不能换台"},
                                .sent = {kList, kSwitch}},
                      FloorCase{.name = "UnknownTarget",
                                .user = kWaiter,
                                .header = "HT   001",
                                .line = twoTables("0005", "0099"),
                                .answer = {"无效参数"},
                                .sent = {}},
                      FloorCase{.name = "TableListRefused",
                                .user = kWaiter,
                                .fault = std::pair{kList, refusal("桌台服务不可用")},
                                .header = "HT   001",
                                .line = twoTables("0005", "0001"),
                                .answer = {"桌台查询失败"},
                                .sent = {kList}},
                      FloorCase{.name = "NoAnswerIsARefusalWithoutMessage",
                                .user = kWaiter,
                                .fault = std::pair{kSwitch, noAnswer()},
                                .header = "HT   001",
                                .line = twoTables("0005", "0001"),
                                .answer = {"换台失败！"},
                                .sent = {kList, kSwitch}},
                      FloorCase{.name = "NotSignedIn",
                                .header = "HT   001",
                                .line = twoTables("0005", "0001"),
                                .answer = {"尚未登录"},
                                .sent = {}}),
    [](const auto& info) { return info.param.name; });

// The first table of the line is the one joining and the second is the main table, and a merge
// lists the tables twice before kMerge. Worked through: after kOpenTable0001, twoTables("0001",
// "0005") sends ORD000004 as the sub-order of ORD000001, so T0005 ends with 3 + 4 = 7 guests and
// T0001 is emptied. When the merge gets no answer, ORD000004 stays on T0001. A refused table list
// stops after the first kList.
INSTANTIATE_TEST_SUITE_P(
    MergeTables, TableRequests,
    ::testing::Values(
        FloorCase{
            .name = "TheJoiningOrderGoesIntoTheMainOrder",
            .user = kWaiter,
            .before = {kOpenTable0001},
            .header = "BT   001",
            .line = twoTables("0001", "0005") + "F000001 00000042",
            .answer = {"并台成功！"},
            .sent = {kList, kList, kMerge},
            .envelopes = {{kMerge,
                           {{"body",
                             {{"orderId", "ORD000001"},
                              {"businessFormat", "DINNER"},
                              {"orderType", ""},
                              {"sceneCode", ""},
                              {"checkBusinessFormat", true},
                              {"modifyOrderSceneCode", ""},
                              {"mergeOrderRequest",
                               {{"mainOrderId", "ORD000001"}, {"subOrderIds", {"ORD000004"}}}}}}}}},
            .floor = {"T0001:", "T0005: ORD000001 (7 guests, 1 batches, 0 in cart)"}},
        FloorCase{.name = "FreeMainTable",
                  .user = kWaiter,
                  .header = "BT   001",
                  .line = twoTables("0005", "0001"),
                  .answer = {"尚未开台"},
                  .sent = {kList, kList}},
        FloorCase{.name = "FreeJoiningTable",
                  .user = kWaiter,
                  .header = "BT   001",
                  .line = twoTables("0001", "0005"),
                  .answer = {"尚未开台"},
                  .sent = {kList, kList}},
        FloorCase{.name = "TwoOrdersOnTheMainTable",
                  .user = kWaiter,
                  .before = {kOpenTable0001},
                  .header = "BT   001",
                  .line = twoTables("0001", "0006"),
                  .answer = {"操作失败！", "请在POS端操作"},
                  .sent = {kList, kList}},
        FloorCase{.name = "SameTableTwiceStillGoesToTheServer",
                  .user = kWaiter,
                  .header = "BT   001",
                  .line = twoTables("0005", "0005"),
                  .answer = {"并台失败！", "不能与自身并台"},
                  .sent = {kList, kList, kMerge}},
        FloorCase{.name = "UnknownJoiningTable",
                  .user = kWaiter,
                  .header = "BT   001",
                  .line = twoTables("0099", "0005"),
                  .answer = {"无效参数"},
                  .sent = {}},
        FloorCase{.name = "TableListRefused",
                  .user = kWaiter,
                  .fault = std::pair{kList, refusal("桌台服务不可用")},
                  .header = "BT   001",
                  .line = twoTables("0005", "0006"),
                  .answer = {"桌台查询失败"},
                  .sent = {kList}},
        FloorCase{.name = "NoAnswerIsARefusalWithoutMessage",
                  .user = kWaiter,
                  .before = {kOpenTable0001},
                  .fault = std::pair{kMerge, noAnswer()},
                  .header = "BT   001",
                  .line = twoTables("0001", "0005"),
                  .answer = {"并台失败！"},
                  .sent = {kList, kList, kMerge},
                  .floor = {"T0001: ORD000004 (4 guests, 0 batches, 0 in cart)"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
