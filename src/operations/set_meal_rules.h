#ifndef TOLVANE_OPERATIONS_SET_MEAL_RULES_H_
#define TOLVANE_OPERATIONS_SET_MEAL_RULES_H_

#include <string>
#include <vector>

#include "basedata/catalogue_cache.h"
#include "exchange/request_records.h"

// A handheld orders a set meal as its content dishes: each dish line with a
// set-meal id is one content dish of that set meal, keyed `quantity` times.
// The content lines only decide how many sets are ordered.

// One set meal of an order and how many times it is ordered.
struct SetMealCount {
  std::string setMenuId;
  int sets = 0;
};

// Groups the order's set-meal lines by set meal and checks each group
// against the set meal's rule: every content dish counted must be one the
// rule names, every dish the rule names must be counted a whole multiple of
// its per-set quantity, and that multiple must be the same for all of them.
// A per-set quantity below 1 matches nothing. On success fills `sets` in
// ascending byte order of setMenuId (empty when no line names a set meal);
// false at the first set meal that does not match.
bool countSetMeals(const CatalogueCache& cache, const std::vector<OrderDishLine>& lines,
                   std::vector<SetMealCount>& sets);

#endif  // TOLVANE_OPERATIONS_SET_MEAL_RULES_H_
