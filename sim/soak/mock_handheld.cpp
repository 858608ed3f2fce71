/*
 * Plans the requests of one simulated "/mock" tester, always as machine 001. next() sends a due
 * repeat first, then a sign-in when one is needed, and otherwise draws one request type by weight
 * from a fixed mix. Each writable request gets its header and body from mock(). order() also takes
 * a flow number and records the order in the HandheldMemory. answered() hands every answer back to
 * that same memory, so the tables, sign-in state and repeats that later calls draw on come from
 * earlier answers.
 */
#include "mock_handheld.h"

#include <functional>

namespace soak {
namespace {

constexpr const char* kMachine = "001";

// The header comes from headerOf, so "DC" makes "DC   001" and "ZDCX" makes "ZDCX 001". `table`
// stays empty for a request whose answer names no table.
PlannedRequest mock(const std::string& type, const nlohmann::json& data,
                    const std::string& table = "") {
  PlannedRequest planned;
  planned.code = type;
  planned.header = headerOf(type, kMachine);
  planned.bytes = mockBody(type, data);
  planned.table = table;
  return planned;
}

// Used for HT and BT. Their answer names the original table, while `target` holds the table moved
// to or merged into.
PlannedRequest moved(PlannedRequest planned, const std::string& target) {
  planned.target = target;
  return planned;
}

// A request "/mock" cannot write: the type is not one it takes, or the data
// is not JSON.
PlannedRequest unwritable(const std::string& type, const std::string& data) {
  PlannedRequest planned;
  planned.code = type;
  // The data string goes in unparsed and no header is set. That empty header is what marks the
  // request as one "/mock" cannot write.
  planned.bytes = nlohmann::json{{"type", type}, {"data", data}}.dump();
  return planned;
}

}  // namespace

std::string mockBody(const std::string& type, const nlohmann::json& data) {
  // The data are dumped to JSON text and carried as a string, not as a nested object. For example,
  // ZDCX with {"tableOrBillNumber":"0001"} gives
  // {"data":"{\"tableOrBillNumber\":\"0001\"}","type":"ZDCX"}, with the keys in nlohmann's sorted
  // order.
  return nlohmann::json{{"type", type}, {"data", data.dump()}}.dump();
}

nlohmann::json mockSignInData() {
  return {{"deviceId", "0000000001"}, {"employeeId", "1001"}, {"password", "1234"}};
}

PlannedRequest MockHandheld::order(Random& random, FlowNumbers& flows) {
  // One flow number serves the order details and every dish line. It is stored in planned.flow
  // before memory_.sent sees the request. No table is passed to mock(), so planned.table stays
  // empty.
  const std::string flow = flows.take();
  const OrderPlan plan = planOrder(random, memory_.anyTable(random), flow);
  nlohmann::json dishes = nlohmann::json::array();
  for (const DishLine& line : plan.dishes) {
    dishes.push_back({{"tableNumber", plan.table},
                      {"dishNumber", line.dish},
                      {"quantity", line.quantity},
                      {"preparationMethod", line.method},
                      {"setMenuId", line.setMenu},
                      {"callFlag", line.call},
                      {"flowNumber", flow}});
  }
  PlannedRequest planned = mock("DC", {{"orderDetails",
                                        {{"tableNumber", plan.table},
                                         {"factoryNumber", "F000001"},
                                         {"remarks", plan.remarks},
                                         {"flowNumber", flow}}},
                                       {"dishDetailList", dishes}});
  planned.flow = flow;
  memory_.sent(planned);
  return planned;
}

PlannedRequest MockHandheld::next(Random& random, FlowNumbers& flows) {
  if (memory_.repeatDue()) return memory_.repeat();
  // A due repeat goes out even before a sign-in. Until signed in, every call yields DL; once
  // signed in, about one call in a hundred signs in again.
  if (!memory_.signedIn() || chance(random, 0.01)) {
    return mock("DL", mockSignInData());
  }
  // table, other and dish are drawn on every call, whether used or not. The lambdas capture them
  // by reference, which holds because the lambdas run inside byWeight before next returns.
  const std::string& table = memory_.anyTable(random);
  const std::string& other = anyOf(random, tableCodes());
  const std::string& dish = anyOf(random, dishCodes());
  // The weights add up to 66. Drawn in proportion, orders come about 25 times in 66, and the two
  // unwritable requests once in 66 between them. KT takes a flow number only when it is the entry
  // chosen.
  const std::vector<std::pair<double, std::function<PlannedRequest()>>> mix = {
      {25, [&] { return order(random, flows); }},
      {5,
       [&] {
         return mock("KT",
                     {{"tableNumber", other},
                      {"guestCount", anyNumber(random, 1, 8)},
                      {"flowNumber", flows.take()}},
                     other);
       }},
      {2,
       [&] {
         return moved(
             mock("HT", {{"originalTableAndBill", table}, {"newTableAndBill", other}}, table),
             other);
       }},
      {2,
       [&] {
         return moved(
             mock("BT", {{"originalTableAndBill", table}, {"mergedTableAndBill", other}}, table),
             other);
       }},
      {4,
       [&] {
         return mock("TC",
                     {{"tableOrBillNumber", table},
                      {"dishNumber", dish},
                      {"quantity", "1"},
                      {"returnReason", anyOf(random, returnReasonCodes())}},
                     table);
       }},
      {3,
       [&] {
         return mock("GT", {{"tableOrBillNumber", table}, {"dishNumber", dish}}, table);
       }},
      {3,
       [&] {
         return mock("CPCC", {{"tableOrBillNumber", table}, {"dishNumber", dish}}, table);
       }},
      {6,
       [&] {
         return mock("ZDCX", {{"tableOrBillNumber", table}}, table);
       }},
      {4,
       [&] {
         return mock("THKX", {{"tableNumber", table}}, table);
       }},
      {3, [&] { return mock("KXHZ", nlohmann::json::object()); }},
      {3, [&] { return mock("GQLB", nlohmann::json::object()); }},
      {3,
       [&] {
         return mock("LSC",
                     {{"tableOrBillNumber", table},
                      {"dishName", "加菜"},
                      {"dishUnit", "份"},
                      {"dishPrice", anyNumber(random, 5, 60)},
                      {"quantity", "1"},
                      {"callFlag", "0"}},
                     table);
       }},
      {1,
       [&] {
         return mock("ZLQR",
                     {{"tableOrBillNumber", table}, {"dishNumber", dish}, {"weight", "1.5"}},
                     table);
       }},
      {1,
       [&] {
         return mock("ZC", {{"tableOrBillNumber", table}, {"dishNumber", dish}}, table);
       }},
      {0.5, [&] { return unwritable("KT", "{\"tableNumber\":"); }},
      {0.5, [&] { return unwritable("KJ", "{}"); }},
  };
  return byWeight(random, mix);
}

void MockHandheld::answered(const PlannedRequest& request, const std::vector<std::string>& lines,
                            Random& random) {
  memory_.answered(request, lines, random);
}

}  // namespace soak
