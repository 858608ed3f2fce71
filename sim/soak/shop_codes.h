#ifndef TOLVANE_SIM_SOAK_SHOP_CODES_H_
#define TOLVANE_SIM_SOAK_SHOP_CODES_H_

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace soak {

using Random = std::mt19937;

// True with probability `p`.
bool chance(Random& random, double p);
// One of `items`, each as likely as the next.
const std::string& anyOf(Random& random, const std::vector<std::string>& items);
// A number from `low` to `high`, as text.
std::string anyNumber(Random& random, int low, int high);

// One of `choices` (pairs of a weight and a way to make it), by weight, made.
template <class Made>
Made byWeight(Random& random,
              const std::vector<std::pair<double, std::function<Made()>>>& choices) {
  std::vector<double> weights;
  for (const auto& choice : choices) weights.push_back(choice.first);
  return choices[std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(random)]
      .second();
}

// The codes a waiter keys in for the soak's shop: the sample shop's exported
// tables, dishes, set meal and return reasons, and the extra tables of the
// soak's shop (soak_shop.h).
const std::vector<std::string>& tableCodes();
const std::vector<std::string>& dishCodes();
const std::vector<std::string>& returnReasonCodes();
const std::vector<std::string>& cookingMethodCodes();

// One dish line of an order, as the handheld keys it.
struct DishLine {
  std::string dish;
  std::string quantity;
  std::string method;   // cooking-method codes, 3 digits each
  std::string setMenu;  // the set meal the line is content of
  std::string call;     // "1": to be called for later
};

// An order of a table: single dishes, now and then set meals (and once in a
// while a set meal keyed wrongly), and remarks that carry the flow number
// ("#" and its 8 digits, after a cooking-method code now and then), so that
// every order the local server holds can be told by its notes.
struct OrderPlan {
  std::string table;
  std::string remarks;
  std::string flow;
  std::vector<DishLine> dishes;
};
OrderPlan planOrder(Random& random, const std::string& table, const std::string& flow);

// The flow number an order's notes carry, or empty.
std::string flowOfNotes(const std::vector<std::string>& notes);

}  // namespace soak

#endif  // TOLVANE_SIM_SOAK_SHOP_CODES_H_
