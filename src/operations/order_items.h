#ifndef TOLVANE_OPERATIONS_ORDER_ITEMS_H_
#define TOLVANE_OPERATIONS_ORDER_ITEMS_H_

#include <optional>

#include "basedata/catalogue_cache.h"
#include "exchange/request_records.h"
#include "lsclient/messages/cart_item.h"
#include "operations/set_meal_rules.h"

// The cart items of an order, each for the first specification of its dish
// in the catalogue, with a fresh cart item id. A dish or set meal that the
// catalogue does not hold, or holds without a specification, gives no item:
// only the local server's answer tells the waiter.

// The item of a dish line that names no set meal: the keyed quantity (its
// leading decimal number), the call flag, and the cooking methods as
// attachments and notes.
std::optional<AddItemRequest> singleDishItem(const CatalogueCache& cache,
                                             const OrderDishLine& line);

// The item of a set meal ordered `sets` times, with the set meal's whole
// definition from the catalogue as its children (quantities of one set).
std::optional<AddItemRequest> setMealItem(const CatalogueCache& cache, const SetMealCount& setMeal);

#endif  // TOLVANE_OPERATIONS_ORDER_ITEMS_H_
