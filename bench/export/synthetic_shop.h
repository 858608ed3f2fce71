#ifndef TOLVANE_BENCH_EXPORT_SYNTHETIC_SHOP_H_
#define TOLVANE_BENCH_EXPORT_SYNTHETIC_SHOP_H_

#include "shop.h"

// A large shop grown from the sample shop: its users, areas, categories,
// cooking methods and reasons, with `tables` tables, `dishes` single dishes
// and `setMeals` set meals copied from the sample's exportable ones, each
// with identifiers and codes of its own. One set meal follows every
// dishes/setMeals single dishes, so set meals turn up on every page. Set-meal
// codes have two digits, so beyond 100 they repeat.
struct ShopSize {
  int tables = 2000;
  int dishes = 20000;
  int setMeals = 500;
};

// False with a message when the sample shop cannot be read or lacks the
// dishes copied from.
bool syntheticShop(const ShopSize& size, Shop& shop, std::string& error);

#endif  // TOLVANE_BENCH_EXPORT_SYNTHETIC_SHOP_H_
