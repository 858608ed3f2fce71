#include "operations/set_meal_rules.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>

namespace {

// Content dish code -> units keyed, per set meal.
using UnitCounts = std::map<std::string, std::int64_t>;

// The integer of the text's leading digits; 0 without any. Capped far above
// what a four-byte quantity column can hold.
std::int64_t leadingDigits(const std::string& text) {
  constexpr std::int64_t kCap = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = std::min(kCap, value * 10 + (c - '0'));
  }
  return value;
}

// How many sets the counts make under `rule`; nothing when they do not fit it.
std::optional<std::int64_t> setsUnder(const ComboDishRule& rule, const UnitCounts& counts) {
  for (const auto& [code, units] : counts) {
    if (rule.requiredItems.find(code) == rule.requiredItems.end()) return std::nullopt;
  }
  std::optional<std::int64_t> sets;
  for (const auto& [code, perSet] : rule.requiredItems) {
    auto counted = counts.find(code);
    // A per-set quantity of 0 would divide by nothing: no count fits it.
    if (counted == counts.end() || perSet < 1 || counted->second % perSet != 0) {
      return std::nullopt;
    }
    const std::int64_t k = counted->second / perSet;
    if (sets && *sets != k) return std::nullopt;
    sets = k;
  }
  if (counts.size() != rule.requiredItems.size() || !sets) return std::nullopt;
  return sets;
}

}  // namespace

bool countSetMeals(const CatalogueCache& cache, const std::vector<OrderDishLine>& lines,
                   std::vector<SetMealCount>& sets) {
  // Ordered maps: set meals, and the dishes of each, in ascending byte order.
  std::map<std::string, UnitCounts> grouped;
  for (const OrderDishLine& line : lines) {
    if (line.setMenuId.empty()) continue;
    const std::int64_t units = leadingDigits(line.quantity);
    if (units > 0) grouped[line.setMenuId][line.dishNumber] += units;
  }
  sets.clear();
  for (const auto& [setMenuId, counts] : grouped) {
    std::optional<ComboDishRule> rule = cache.get<ComboDishRule>(setMenuId);
    if (!rule) return false;
    std::optional<std::int64_t> k = setsUnder(*rule, counts);
    if (!k) return false;
    sets.push_back({setMenuId, static_cast<int>(*k)});
  }
  return true;
}
