// The proxy started again serves the handhelds from the catalogue cache the
// last export saved: the local server's catalogue is not asked again.

#include <gtest/gtest.h>

#include "proxy_run.h"

namespace {

using namespace e2e;

TEST_F(ProxyRun, ARestartedProxyServesFromTheSavedCatalogueWithoutANewExport) {
  int http = 0;
  const int local_server = startWithCatalogue(http);
  ASSERT_GT(local_server, 0);
  ASSERT_TRUE(fs::exists(run_ / "config" / "config.json"));
  ASSERT_TRUE(contains(screenOf("login 1 1001 1234"), "|1 张三              |"));
  ASSERT_TRUE(proxy_->requestEnd());
  EXPECT_EQ(nextLine(), "closed");
  ASSERT_EQ(proxy_->wait(30s), 0);

  // From now on the local server refuses every catalogue query an export
  // makes; the open tables and the stock it still answers.
  StandInClient standIn(local_server);
  for (const char* action : {ls_action::kQueryCookbookContent, ls_action::kQueryCookingMethods,
                             ls_action::kQueryDishPage, ls_action::kQueryReasons}) {
    standIn.fault(action, {{"mode", "refuse"}});
  }

  startProxy();
  ASSERT_GT(stationWindow(), 0);
  // Dish, cooking method (101), remark (102) and return reason (01) codes are
  // mapped back through the cache.
  EXPECT_TRUE(contains(screenOf("login 1 1001 1234"), "|1 张三              |"));
  EXPECT_TRUE(contains(screenOf("kt 1 0001 2"), "|0001 台开台正常！   |"));
  EXPECT_TRUE(contains(screenOf("dc 1 0001 102 10001,2,101 30001,1"), "|点菜成功！          |"));
  const auto bill = screenOf("zdcx 1 0001");
  EXPECT_TRUE(contains(bill, "|宫保鸡丁     2  份⊙ |"));
  EXPECT_TRUE(contains(bill, "|西湖牛肉羹   1  份⊙ |"));
  EXPECT_TRUE(contains(screenOf("tc 1 0001 30001 1 01"), "|退菜成功！          |"));

  const TableInfoDTO table = standIn.table("T0001");
  ASSERT_EQ(table.orderDetailList.size(), 1u);
  EXPECT_EQ(table.orderDetailList.front().totalFeeStr, "76.00");
  EXPECT_EQ(table.orderDetailList.front().tableRemarks, std::vector<std::string>{"多辣"});

  ASSERT_NO_FATAL_FAILURE(endProxy());
}

}  // namespace
