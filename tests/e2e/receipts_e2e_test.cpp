// A waiter settles a table from station-sim: every receipt and checkout
// request the handheld has ends at the local server as one pre-checkout
// receipt, whose refusal reaches the handheld's screen.

#include <gtest/gtest.h>

#include "proxy_run.h"

namespace {

using namespace e2e;

TEST_F(ProxyRun, AWaiterHasReceiptsPrintedAndAsksForCheckoutFromStationSim) {
  int http = 0;
  const int local_server = startWithCatalogue(http);
  ASSERT_GT(local_server, 0);
  ASSERT_TRUE(contains(screenOf("login 1 1001 1234"), "|1 张三              |"));

  // Table 5 has an order open.
  for (const char* type : {"DXFD", "DYXF", "QQJZ", "DYDC", "DJZD"}) {
    std::string command = type;
    std::transform(command.begin(), command.end(), command.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto screen = screenOf(command + " 1 5");
    EXPECT_TRUE(contains(screen, "R1.TXT " + std::string(type) + " 001")) << type;
    EXPECT_TRUE(contains(screen, "|已发起预结单打印    |")) << type;
  }

  // The local server's refusal is what the handheld shows.
  StandInClient standIn(local_server);
  standIn.fault(ls_action::kPrintPreCheckoutReceipt,
                {{"mode", "refuse"}, {"errorMsg", "打印机缺纸"}, {"times", 1}});
  auto screen = screenOf("djzd 1 5");
  EXPECT_TRUE(contains(screen, "|打印机缺纸          |"));
  EXPECT_FALSE(contains(screen, "|已发起预结单打印    |"));
  EXPECT_TRUE(contains(screenOf("qqjz 1 5"), "|已发起预结单打印    |")) << "the fault was for once";

  // A free table has nothing to print; the local server is not asked.
  standIn.fault(ls_action::kPrintPreCheckoutReceipt, {{"mode", "refuse"}, {"times", 1}});
  screen = screenOf("dyxf 1 1");
  EXPECT_FALSE(contains(screen, "|已发起预结单打印    |"));
  EXPECT_FALSE(contains(screen, "|模拟拒绝            |"));
  EXPECT_TRUE(contains(screenOf("dyxf 1 5"), "|模拟拒绝            |"));

  ASSERT_NO_FATAL_FAILURE(endProxy());
}

}  // namespace
