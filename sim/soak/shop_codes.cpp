/*
 * Provides the random choices and fixed codes of the soak's shop: tables, dishes, return reasons
 * and cooking methods. It also plans one order and finds that order's flow number again in the
 * notes. planOrder writes "#" and the flow into the remarks, and flowOfNotes reads the eight
 * digits back.
 */
#include "shop_codes.h"

#include "soak_shop.h"

namespace soak {

bool chance(Random& random, double p) {
  return std::bernoulli_distribution(p)(random);
}

const std::string& anyOf(Random& random, const std::vector<std::string>& items) {
  // items must not be empty. The bounds are inclusive, and the returned reference points into
  // items.
  return items[std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)];
}

std::string anyNumber(Random& random, int low, int high) {
  return std::to_string(std::uniform_int_distribution<int>(low, high)(random));
}

const std::vector<std::string>& tableCodes() {
  // Built once, on the first call: the nine fixed tables, then kExtraTables more from
  // extraTableCode.
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> all = {"0001", "0002", "0003", "0004", "0005",
                                    "0006", "0007", "0101", "0102"};
    for (int i = 1; i <= kExtraTables; ++i) all.push_back(extraTableCode(i));
    return all;
  }();
  return codes;
}

const std::vector<std::string>& dishCodes() {
  static const std::vector<std::string> codes = {"10001", "10002", "20001", "20002", "30001",
                                                 "40001", "40002", "50003", "10006"};
  return codes;
}

const std::vector<std::string>& returnReasonCodes() {
  static const std::vector<std::string> codes = {"01", "02", "03"};
  return codes;
}

const std::vector<std::string>& cookingMethodCodes() {
  static const std::vector<std::string> codes = {"101", "102", "103", "201", "202"};
  return codes;
}

namespace {

std::string number(int value) {
  return std::to_string(value);
}

// Set meal 01 is 宫保鸡丁, 拍黄瓜 and two 米饭 a set.
void addSetMeal01(std::vector<DishLine>& dishes, int sets) {
  // Each set adds the same three lines under set meal 01, with rice at twice the sets. For
  // example, 2 sets give quantities 2, 2 and 4.
  dishes.push_back({"10001", number(sets), "", "01", ""});
  dishes.push_back({"20001", number(sets), "", "01", ""});
  dishes.push_back({"40001", number(2 * sets), "", "01", ""});
}

}  // namespace

OrderPlan planOrder(Random& random, const std::string& table, const std::string& flow) {
  // Remarks start as "#" and the flow, as in "#10000001". A cooking code may go in front, as in
  // "101#10000001", which leaves the mark intact.
  OrderPlan order{table, "#" + flow, flow, {}};
  if (chance(random, 0.3)) order.remarks = anyOf(random, cookingMethodCodes()) + order.remarks;
  // The lower bound is 0 in three draws of ten, otherwise 1. When no single dish is drawn, set
  // meal 01 is always added, so no order is empty.
  const int singles = std::uniform_int_distribution<int>(chance(random, 0.3) ? 0 : 1, 4)(random);
  for (int i = 0; i < singles; ++i) {
    DishLine line{anyOf(random, dishCodes()),
                  number(std::uniform_int_distribution<int>(1, 3)(random)), "", "", ""};
    if (chance(random, 0.3)) line.method = anyOf(random, cookingMethodCodes());
    if (chance(random, 0.1)) line.call = "1";
    order.dishes.push_back(line);
  }
  if (order.dishes.empty() || chance(random, 0.3)) {
    addSetMeal01(order.dishes, std::uniform_int_distribution<int>(1, 2)(random));
  }
  // Set meal 04 keyed as no rule has it: the waiter is told to go to the POS.
  if (chance(random, 0.03)) order.dishes.push_back({"50003", "1", "", "04", ""});
  return order;
}

std::string flowOfNotes(const std::vector<std::string>& notes) {
  for (const std::string& note : notes) {
    const std::size_t mark = note.find('#');
    // Only each note's first '#' is tried, and it needs eight characters after it. The first run
    // of eight digits found is returned; an empty result means no note had one.
    if (mark == std::string::npos || note.size() < mark + 9) continue;
    const std::string digits = note.substr(mark + 1, 8);
    if (digits.find_first_not_of("0123456789") == std::string::npos) return digits;
  }
  return "";
}

}  // namespace soak
