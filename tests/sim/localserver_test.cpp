#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "lsclient/actions.h"
#include "platform/process.h"
#include "support/sim_fixture.h"

namespace {

using LocalServerTest = SimTest;

TEST_F(LocalServerTest, SampleShopHoldsTheBuiltInAccountAndHandheldTables) {
  Shop shop = sampleShop();
  const ShopUser* builtIn = shop.findUser("2222");
  ASSERT_NE(builtIn, nullptr);
  EXPECT_EQ(builtIn->password, "583917");
  ASSERT_FALSE(shop.tables.empty());
  int handheldTables = 0;
  for (const ShopTable& table : shop.tables) {
    EXPECT_NE(shop.findArea(table.areaId), nullptr) << table.tableId;
    if (table.customCode.size() == 4 &&
        table.customCode.find_first_not_of("0123456789") == std::string::npos) {
      ++handheldTables;
    }
  }
  EXPECT_GE(handheldTables, 4);
}

// Every child of a set meal, every seeded order line and every stock entry
// names a specification the shop sells, so the stand-in never answers
// dangling identifiers.
TEST_F(LocalServerTest, SampleShopReferencesResolve) {
  Shop shop = sampleShop();
  for (const DishInfoDTO& dish : shop.dishes) {
    for (const ComboGroupDTO& group : dish.comboGroupDTOList) {
      for (const ComboDetailDTO& child : group.comboDetailDTOList) {
        EXPECT_NE(shop.findDishBySku(child.dishSkuId), nullptr) << dish.dishName;
      }
    }
  }
  for (const ShopOrder& order : shop.orders) {
    EXPECT_NE(shop.findTable(order.tableId), nullptr);
    for (const ShopOrderLine& line : order.items) {
      EXPECT_NE(shop.findDishBySku(line.skuId), nullptr) << line.skuId;
    }
  }
  for (const DishStockDTO& stock : shop.stock) {
    EXPECT_NE(shop.findDishBySku(stock.dishSkuId), nullptr) << stock.dishSkuId;
  }
}

TEST_F(LocalServerTest, ShopOfTheWrongShapeIsRefused) {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "tolvane-bad-shop.json";
  std::ofstream(path) << R"({"users":[{"account":2222}]})";
  Shop shop;
  std::string error;
  EXPECT_FALSE(loadShop(path, shop, error));
  EXPECT_THAT(error, testing::HasSubstr("(/users/0/account) type must be string"));
  std::filesystem::remove(path);
  EXPECT_FALSE(loadShop(path, shop, error));
}

// What a test in another process does: switch a fault over the protocol.
TEST_F(LocalServerTest, FaultsCanBeSwitchedOverTheWire) {
  actAsMaster();
  auto send = [this](const std::string& action, const nlohmann::json& body) {
    nlohmann::json envelope = {{"action", action}, {"header", {{"token", ""}}}, {"body", body}};
    std::string answer;
    EXPECT_TRUE(agent_->exchange("127.0.0.1", envelope.dump(), answer));
    return nlohmann::json::parse(answer);
  };
  nlohmann::json set = send(
      "/sim/fault", {{"action", ls_action::kLogin}, {"fault", {{"mode", "refuse"}, {"times", 1}}}});
  EXPECT_EQ(set["success"], true);

  LSTcpResponse<LoginData> answer;
  ASSERT_TRUE(agent_->login("2222", "583917", answer));
  EXPECT_EQ(answer.errorCode, "SIM_REFUSED");
  ASSERT_TRUE(agent_->login("2222", "583917", answer));
  EXPECT_TRUE(answer.success);

  nlohmann::json unknown =
      send("/sim/fault", {{"action", ls_action::kLogin}, {"fault", {{"mode", "sulk"}}}});
  EXPECT_EQ(unknown["errorCode"], "SIM_BAD_REQUEST");
  EXPECT_EQ(send("/no/such/action", nlohmann::json::object())["errorCode"], "SIM_UNKNOWN_ACTION");
}

TEST(LocalServerProgramTest, RefusesBadArgumentsAndAMissingShop) {
  std::string program = TOLVANE_LOCALSERVER_SIM;
  EXPECT_EQ(platform::runHiddenCommand("\"" + program + "\" --port 70000"), 2);
  EXPECT_EQ(platform::runHiddenCommand("\"" + program + "\" --colour blue"), 2);
  EXPECT_EQ(
      platform::runHiddenCommand("\"" + program + "\" --port 0 --shop /nonexistent/shop.json"), 1);
}

}  // namespace
