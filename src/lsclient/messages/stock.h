/*
 * Describes the dish stock answer as three nested levels. The list holds one entry per dish
 * specification, and each entry holds its stock for each meal period. Every struct's jsonFields
 * walks its members under their JSON keys in declaration order, so one visitor shape serves for
 * every level. Flags and quantities are held as strings, so any numeric reading of them happens
 * outside these structs.
 */
#ifndef TOLVANE_LSCLIENT_MESSAGES_STOCK_H_
#define TOLVANE_LSCLIENT_MESSAGES_STOCK_H_

#include <string>
#include <vector>

// The answer of "/goods/queryDishStockList" (whose body is the plain
// LSTcpRequestBase). Quantities and prices arrive as texts, except
// `startNumber`, a number that may carry a fraction.

struct MealPeriodStockDTO {
  std::string mealPeriodId;
  std::string mealPeriodName;
  std::string mealPeriodStartTime;
  std::string mealPeriodEndTime;
  std::string mealPeriodTotalDecimal;
  std::string mealPeriodResidualDecimal;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("mealPeriodId", mealPeriodId);
    f("mealPeriodName", mealPeriodName);
    f("mealPeriodStartTime", mealPeriodStartTime);
    f("mealPeriodEndTime", mealPeriodEndTime);
    f("mealPeriodTotalDecimal", mealPeriodTotalDecimal);
    f("mealPeriodResidualDecimal", mealPeriodResidualDecimal);
  }
};

// The stock of one dish specification.
struct DishStockDTO {
  std::string dishStockId;
  std::string dishId;
  std::string dishType;
  std::string dishSkuId;
  std::string dishSkuName;
  std::string dishSkuPrice;
  std::string dishStockModel;
  std::string dishStockTotalDecimal;
  std::string dishStockDecimal;
  std::string todayResidualDecimal;
  std::string dishStockOversold;
  std::string sellOutFlag;
  std::string unitName;
  // This is a double rather than a string, so a fractional value such as 0.5 is held directly; it
  // starts at 0.
  double startNumber = 0;
  std::string weighFlag;
  std::string modifyPriceFlag;
  std::string saleLimitMode;
  // Holds one entry per meal period, each with its own total and remaining quantities as strings.
  std::vector<MealPeriodStockDTO> mealPeriodStockList;
  std::string doubleUnitWeighDishFlag;
  std::string orderUnitName;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("dishStockId", dishStockId);
    f("dishId", dishId);
    f("dishType", dishType);
    f("dishSkuId", dishSkuId);
    f("dishSkuName", dishSkuName);
    f("dishSkuPrice", dishSkuPrice);
    f("dishStockModel", dishStockModel);
    f("dishStockTotalDecimal", dishStockTotalDecimal);
    f("dishStockDecimal", dishStockDecimal);
    f("todayResidualDecimal", todayResidualDecimal);
    f("dishStockOversold", dishStockOversold);
    f("sellOutFlag", sellOutFlag);
    f("unitName", unitName);
    f("startNumber", startNumber);
    f("weighFlag", weighFlag);
    f("modifyPriceFlag", modifyPriceFlag);
    f("saleLimitMode", saleLimitMode);
    f("mealPeriodStockList", mealPeriodStockList);
    f("doubleUnitWeighDishFlag", doubleUnitWeighDishFlag);
    f("orderUnitName", orderUnitName);
  }
};

struct DishStockListDTO {
  // The answer's data wraps all entries under this one key, so the visitor reaches the whole list
  // through this single field.
  std::vector<DishStockDTO> dishStockDTOList;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("dishStockDTOList", dishStockDTOList);
  }
};

#endif  // TOLVANE_LSCLIENT_MESSAGES_STOCK_H_
