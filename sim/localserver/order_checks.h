#ifndef TOLVANE_SIM_LOCALSERVER_ORDER_CHECKS_H_
#define TOLVANE_SIM_LOCALSERVER_ORDER_CHECKS_H_

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lsclient/messages/cart_item.h"
#include "router.h"
#include "shop.h"

// What a real local server checks before it takes catalogue items into an
// order, and the day's stock that accepted orders use up.

// The refusal of an item whose cooking-method attachments or set-meal
// children do not belong to its dish: each attachment group must be one of
// the dish's cooking-method groups and each method a detail of that group;
// set-meal children only on a set meal, each in a group of the set meal and
// a child of that group, with every fixed group present. `dish` is the dish
// of the item's specification.
std::optional<ActionResult> checkItemContents(const DishInfoDTO& dish, const AddItemRequest& item);

// Specification -> quantity that a batch of items takes from today's stock:
// each item's own, and a set meal's children times the sets ordered.
using StockUse = std::map<std::string, double>;
void addStockUse(const AddItemRequest& item, StockUse& use);

// The refusal when a specification is sold out or has less left today than
// `use` takes; specifications without a stock entry are not counted.
std::optional<ActionResult> checkStock(const Shop& shop, const StockUse& use);
// Takes `use` off today's remainders; a remainder that reaches 0 sells out.
void takeStock(Shop& shop, const StockUse& use);

#endif  // TOLVANE_SIM_LOCALSERVER_ORDER_CHECKS_H_
