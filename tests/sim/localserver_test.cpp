#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "common/json_fields.h"
#include "lsclient/actions.h"
#include "lsclient/messages/cart_order.h"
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
    // A table counts as a handheld table when its customCode is exactly four characters, all
    // digits.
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
  // The account is written as a number where a string is wanted; the error names the JSON pointer
  // /users/0/account.
  std::ofstream(path) << R"({"users":[{"account":2222}]})";
  Shop shop;
  std::string error;
  EXPECT_FALSE(loadShop(path, shop, error));
  EXPECT_THAT(error, testing::HasSubstr("(/users/0/account) type must be string"));
  // Once the file is removed, loading fails again, now for a file that is not there.
  std::filesystem::remove(path);
  EXPECT_FALSE(loadShop(path, shop, error));
}

// What a test in another process does: switch a fault over the protocol.
TEST_F(LocalServerTest, FaultsCanBeSwitchedOverTheWire) {
  actAsMaster();
  auto send = [this](const std::string& action, const nlohmann::json& body) {
    // The envelope carries the action name, a header with an empty token and the body, the same
    // shape the agent's own requests use.
    nlohmann::json envelope = {{"action", action}, {"header", {{"token", ""}}}, {"body", body}};
    std::string answer;
    EXPECT_TRUE(agent_->exchange("127.0.0.1", envelope.dump(), answer));
    return nlohmann::json::parse(answer);
  };
  // times 1 makes the fault refuse one login only. The first login below gets SIM_REFUSED and the
  // second succeeds with the same account.
  nlohmann::json set = send(
      "/sim/fault", {{"action", ls_action::kLogin}, {"fault", {{"mode", "refuse"}, {"times", 1}}}});
  EXPECT_EQ(set["success"], true);

  LSTcpResponse<LoginData> answer;
  ASSERT_TRUE(agent_->login("2222", "583917", answer));
  EXPECT_EQ(answer.errorCode, "SIM_REFUSED");
  ASSERT_TRUE(agent_->login("2222", "583917", answer));
  EXPECT_TRUE(answer.success);

  // An unknown fault mode is refused as a bad request, and an unknown action path has an error
  // code of its own.
  nlohmann::json unknown =
      send("/sim/fault", {{"action", ls_action::kLogin}, {"fault", {{"mode", "sulk"}}}});
  EXPECT_EQ(unknown["errorCode"], "SIM_BAD_REQUEST");
  EXPECT_EQ(send("/no/such/action", nlohmann::json::object())["errorCode"], "SIM_UNKNOWN_ACTION");
}

TEST(LocalServerProgramTest, RefusesBadArgumentsAndAMissingShop) {
  std::string program = TOLVANE_LOCALSERVER_SIM;
  // Exit status 2 marks a bad command line, such as a port past 65535 or an unknown option. Status
  // 1 marks a shop file that cannot be loaded; port 0 itself is accepted there.
  EXPECT_EQ(platform::runHiddenCommand("\"" + program + "\" --port 70000"), 2);
  EXPECT_EQ(platform::runHiddenCommand("\"" + program + "\" --colour blue"), 2);
  EXPECT_EQ(
      platform::runHiddenCommand("\"" + program + "\" --port 0 --shop /nonexistent/shop.json"), 1);
}

// One add-and-order case: the specification, the quantity sent as itemNumStr, extra item members
// merged over the defaults, and the error code expected back.
struct AddAndOrderCase {
  std::string name;
  std::string skuId;
  double number;
  nlohmann::json item;    // members set on the item besides skuId and itemNumStr
  std::string errorCode;  // empty: accepted
};

void PrintTo(const AddAndOrderCase& c, std::ostream* os) {
  *os << c.name;
}

// What the stand-in refuses of an order, as a real local server would: the
// whole order, with nothing placed and no stock taken.
class AddAndOrder : public SimTest, public ::testing::WithParamInterface<AddAndOrderCase> {};

TEST_P(AddAndOrder, TakesOnlyWhatTheShopSells) {
  const AddAndOrderCase& c = GetParam();
  actAsMaster();
  LSTcpResponse<LoginData> login;
  ASSERT_TRUE(agent_->login("1001", "1234", login) && login.success);
  // The item starts from a default AddItemRequest turned to JSON. update then overwrites or adds
  // the case's members, so a case need only give what differs.
  nlohmann::json item = json_fields::toJson(AddItemRequest{});
  item["skuId"] = c.skuId;
  item["itemNumStr"] = c.number;
  if (c.item.is_object()) item.update(c.item);
  LSTcpDinnerAddItemAndOrderRequestDTO body;
  body.orderId = "ORD000001";  // table T0005's, open at start
  std::string error;
  body.goodList.emplace_back();
  // The JSON is read back into the request's own type, so a malformed case fails here rather than
  // on the wire.
  ASSERT_TRUE(json_fields::fromJson(item, body.goodList.back(), error)) << error;
  LSTcpResponseStatus answer;
  ASSERT_TRUE(agent_->dinnerAddItemAndOrder(login.data.token, body, answer));
  EXPECT_EQ(answer.errorCode, c.errorCode) << answer.errorMsg;
  EXPECT_EQ(answer.success, c.errorCode.empty());
  // The order starts with one batch. An accepted order adds a second, and a refused one must leave
  // it at one.
  const std::size_t batches = server_->withFloor(
      [](Shop&, Floor& floor) { return floor.findOrder("ORD000001")->batches.size(); });
  EXPECT_EQ(batches, c.errorCode.empty() ? 2u : 1u);
}

// The set meal S016's fixed group CG161 with its three children: one S001, one S006 and two S009.
const nlohmann::json kSetMeal01 = {{"comboGroupList",
                                    {{{"comboGroupId", "CG161"},
                                      {"childSkuList",
                                       {{{"childSkuId", "S001"}, {"childNumStr", "1"}},
                                        {{"childSkuId", "S006"}, {"childNumStr", "1"}},
                                        {{"childSkuId", "S009"}, {"childNumStr", "2"}}}}}}}};

// One cooking-attachment group holding a single method, marked not temporary.
nlohmann::json attached(const std::string& group, const std::string& method) {
  return {{"cookAttachGroupList",
           {{{"cookAttachGroupId", group},
             {"cookAttachIdList", {{{"cookAttachId", method}, {"temporaryFlag", "N"}}}}}}}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddAndOrder,
    ::testing::Values(
        AddAndOrderCase{"ADishWithAMethodItOffers", "S001", 1, attached("DG001", "CM02"), ""},
        AddAndOrderCase{"AMethodOfAnotherDish", "S001", 1, attached("DG001", "CM03"),
                        "ERR_ITEM_CONTENT_INVALID"},
        AddAndOrderCase{"AnUnknownMethodGroup", "S001", 1, attached("DG002", "CM03"),
                        "ERR_ITEM_CONTENT_INVALID"},
        AddAndOrderCase{"AnUnknownSpecification", "S999", 1, {}, "ERR_DISH_NOT_EXIST"},
        AddAndOrderCase{"ASetMealWithItsChildren", "S016", 2, kSetMeal01, ""},
        AddAndOrderCase{"ASetMealWithoutItsFixedGroup", "S016", 1, {}, "ERR_ITEM_CONTENT_INVALID"},
        AddAndOrderCase{"AChildOfAnotherGroup",
                        "S016",
                        1,
                        {{"comboGroupList",
                          {{{"comboGroupId", "CG161"},
                            {"childSkuList", {{{"childSkuId", "S011"}, {"childNumStr", "1"}}}}}}}},
                        "ERR_ITEM_CONTENT_INVALID"},
        AddAndOrderCase{"ChildrenOnASingleDish", "S001", 1, kSetMeal01, "ERR_ITEM_CONTENT_INVALID"},
        AddAndOrderCase{"SoldOut", "S003", 1, {}, "ERR_STOCK_NOT_ENOUGH"},
        AddAndOrderCase{"MoreThanIsLeft", "S004", 4, {}, "ERR_STOCK_NOT_ENOUGH"},
        AddAndOrderCase{"AllThatIsLeft", "S004", 3.5, {}, ""},
        // Set-meal children count against their own stock: 3 sets take 3.
        AddAndOrderCase{"ChildrenBeyondTheirStock",
                        "S016",
                        3,
                        {{"comboGroupList",
                          {{{"comboGroupId", "CG161"},
                            {"childSkuList", {{{"childSkuId", "S001"}, {"childNumStr", "7"}}}}}}}},
                        "ERR_STOCK_NOT_ENOUGH"}));

}  // namespace
