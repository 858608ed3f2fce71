/*
 * Tests StandardChecks::run, which stops at the first failing check and writes that check's lines
 * into the response. Each case may store a sign-in for machine 005 on station 3, then scripts the
 * table-list answer and runs the checks up to `last` on a table code. SetUp maps "0012" to local
 * table T12 in the catalogue cache. A case passes when no lines are written; the user, cached
 * table and chosen order are then checked according to how far the checks went. The test also
 * asserts that the table list is requested once, with the machine's token, and only when the
 * live-table check is reached.
 */
#include "operations/standard_checks.h"

#include <gtest/gtest.h>

#include "lsclient/actions.h"
#include "support/processor_fixture.h"
#include "support/scripted_server.h"

namespace {

// A live table as the table list carries it.
nlohmann::json liveTable(const std::string& id, const std::string& status,
                         const std::vector<std::string>& orders, bool joined = false) {
  // Each order id becomes one object in orderDetailList, and tableLinkFlag marks a joined table.
  nlohmann::json list = nlohmann::json::array();
  for (const std::string& order : orders) list.push_back({{"orderId", order}});
  return {{"tableId", id},
          {"tableStatus", status},
          {"orderDetailList", list},
          {"tableLinkFlag", joined}};
}

nlohmann::json tableList(const std::vector<nlohmann::json>& tables) {
  return {{"success", true}, {"data", {{"tableList", tables}}}};
}

// `texts` selects the message set, so the same failure can read differently, as the two
// UnknownTable cases show.
struct CheckCase {
  std::string name;
  bool signedIn;
  std::string tableCode;
  nlohmann::json answer;  // of the table list
  StandardCheck last;
  CheckTexts texts;
  std::vector<std::string> lines;  // written; none when every check passed
  std::string orderId = {};        // the table's order when every check passed
};

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

// T12 in use with one order, for cases that fail or stop before the list's content matters.
const nlohmann::json kInUse = tableList({liveTable("T12", "USING", {"O1"})});
// The last check in order, so passing it as `last` runs every check.
constexpr StandardCheck kAll = StandardCheck::kNotJoinedTable;

// The checks of one handler run against the catalogue's table "0012" (local
// table "T12") and a scripted table list.
class Checks : public ProcessorTest, public ::testing::WithParamInterface<CheckCase> {
 protected:
  // The cache entry is put after startProcessor, because processor_ only exists from then on.
  void SetUp() override {
    ProcessorTest::SetUp();
    startProcessor(server_.port());
    TableInfoDTO cached;
    cached.tableId = "T12";
    processor_->cache().put("0012", cached);
  }
  ScriptedServer server_;
};

TEST_P(Checks, StopAtTheFirstThatFails) {
  const CheckCase& c = GetParam();
  // Station 3 and machine 005 key the sign-in, and the same request is used both to store it and
  // to run the checks.
  const TxtRequest request(3, "KT   005\r\n");
  if (c.signedIn) {
    LoginData user;
    user.name = "张三";
    user.token = "tok-5";
    processor_->signIns().storeSignIn(request, user);
  }
  server_.script(ls_action::kQueryTableList, c.answer);

  TxtResponse response(3);
  // The header is set first so the expected content starts with it; code "KT  " and machine "005"
  // join with one space into "KT   005".
  response.setHeader("KT  ", "005");
  HandlerContext context{processor_->agent(), processor_->cache(), processor_->signIns()};
  StandardChecks checks(context, request, response, c.texts);
  CheckedTable table;
  const bool passed = checks.run(c.tableCode, c.last, table);

  std::string expected = "KT   005\r\n";
  for (const std::string& line : c.lines) expected += gbk(line) + "\r\n";
  EXPECT_EQ(response.content(), expected);
  EXPECT_EQ(passed, c.lines.empty());
  if (passed) {
    EXPECT_EQ(checks.user().name, "张三");
    // The checks are ordered, so >= means that check ran and filled its part of `table`.
    if (c.last >= StandardCheck::kKnownTable) {
      EXPECT_EQ(table.cached.tableId, "T12");
    }
    if (c.last >= StandardCheck::kTableInUse) {
      EXPECT_EQ(table.order().orderId, c.orderId);
    }
  }
  // The table list goes out with the machine's token, and only for check 3.
  for (const nlohmann::json& envelope : server_.received()) {
    EXPECT_EQ(envelope["header"]["token"], "tok-5");
  }
  // Only the live-table check and later ones need the list, and it is requested only after the
  // sign-in and catalogue lookup have passed.
  const bool listed = c.signedIn && c.tableCode == "0012" && c.last >= StandardCheck::kLiveTable;
  EXPECT_EQ(server_.received().size(), listed ? 1u : 0u);
}

// The two-order and joined-table cases fail with two lines. AllPassOnTheFirstMatchingEntry takes
// the first T12 entry and ignores a later free one. ChecksAfterTheLastAreNotRun stops at
// kTableInUse, so two orders and a join still pass with O7. SignInAloneAsksNothing passes on an
// unknown table without requesting the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, Checks,
    ::testing::Values(
        CheckCase{"NotSignedIn", false, "0012", kInUse, kAll, kDefaultCheckTexts, {"尚未登录"}},
        CheckCase{"UnknownTable", true, "0099", kInUse, kAll, kDefaultCheckTexts, {"无效桌台号"}},
        CheckCase{"UnknownTableAsInvalidParameter",
                  true,
                  "0099",
                  kInUse,
                  kAll,
                  kInvalidParameterTexts,
                  {"无效参数"}},
        CheckCase{"TableListRefused",
                  true,
                  "0012",
                  {{"success", false}, {"errorMsg", "服务繁忙"}},
                  kAll,
                  kDefaultCheckTexts,
                  {"桌台查询失败"}},
        CheckCase{"TableListRefusedAsTableInfo",
                  true,
                  "0012",
                  {{"success", false}},
                  kAll,
                  kTableInfoTexts,
                  {"桌台信息查询失败"}},
        CheckCase{"TableNotInTheList",
                  true,
                  "0012",
                  tableList({liveTable("T13", "USING", {"O1"})}),
                  kAll,
                  kDefaultCheckTexts,
                  {"桌台查询失败"}},
        CheckCase{"FreeTable",
                  true,
                  "0012",
                  tableList({liveTable("T12", "FREE", {"O1"})}),
                  kAll,
                  kDefaultCheckTexts,
                  {"尚未开台"}},
        CheckCase{"InUseWithoutOrder",
                  true,
                  "0012",
                  tableList({liveTable("T12", "USING", {})}),
                  kAll,
                  kDefaultCheckTexts,
                  {"尚未开台"}},
        CheckCase{"TwoOrders",
                  true,
                  "0012",
                  tableList({liveTable("T12", "USING", {"O1", "O2"})}),
                  kAll,
                  kDefaultCheckTexts,
                  {"操作失败！", "请在POS端操作"}},
        CheckCase{"JoinedTable",
                  true,
                  "0012",
                  tableList({liveTable("T12", "USING", {"O1"}, true)}),
                  kAll,
                  kDefaultCheckTexts,
                  {"联台订单", "请在POS端操作！"}},
        CheckCase{"AllPassOnTheFirstMatchingEntry",
                  true,
                  "0012",
                  tableList({liveTable("T11", "FREE", {}), liveTable("T12", "USING", {"O1"}),
                             liveTable("T12", "FREE", {})}),
                  kAll,
                  kDefaultCheckTexts,
                  {},
                  "O1"},
        CheckCase{"ChecksAfterTheLastAreNotRun",
                  true,
                  "0012",
                  tableList({liveTable("T12", "USING", {"O7", "O8"}, true)}),
                  StandardCheck::kTableInUse,
                  kDefaultCheckTexts,
                  {},
                  "O7"},
        CheckCase{"SignInAloneAsksNothing",
                  true,
                  "0099",
                  kInUse,
                  StandardCheck::kSignedIn,
                  kDefaultCheckTexts,
                  {}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
