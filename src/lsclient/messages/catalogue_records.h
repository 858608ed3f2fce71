/*
 * Describes the table and catalogue records the local server returns, plus one rule record that
 * the export builds itself. Records nest: a table carries its bookings, each with its booked
 * tables, and its open orders; a cookbook entry wraps its category; a dish carries its
 * specifications, its set-meal groups with their child dishes, and its cooking-method groups with
 * their methods. Each jsonFields visits its members under their keys in declaration order, handing
 * nested records and lists to the visitor whole. Each record is declared above the records that
 * hold it, and a record held directly as a member, as CookbookContentDTO holds
 * CookbookCategoryDTO, must be complete at that point.
 */
#ifndef TOLVANE_LSCLIENT_MESSAGES_CATALOGUE_RECORDS_H_
#define TOLVANE_LSCLIENT_MESSAGES_CATALOGUE_RECORDS_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The local server's catalogue records as its JSON names them. Each lists
// its members once in jsonFields (see common/json_fields.h): written with
// every member, read leniently by key and strictly by type.
//
// Millisecond timestamps (`...Time` members) are 64-bit: the local server
// sends real epoch milliseconds, which a 32-bit member would wrap.

// A table named in a booking.
struct BookingTableDTO {
  // bookingOrderNo repeats the number of the booking that lists this table; nothing here checks
  // that the two agree.
  std::string areaId;
  std::string areaName;
  std::string bookingOrderNo;
  std::string tableId;
  std::string tableName;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("areaId", areaId);
    f("areaName", areaName);
    f("bookingOrderNo", bookingOrderNo);
    f("tableId", tableId);
    f("tableName", tableName);
  }
};

// A booking attached to a table.
struct TableBookingOrderDTO {
  // The deposit comes only as text, with no integer twin of the kind OrderDetailDTO has for its
  // fees.
  std::string bookingDepositTotalFeeStr;
  std::string bookingOrderNo;
  // bookingTableCount is a key of its own, separate from bookingTables, so it need not equal
  // bookingTables.size().
  int bookingTableCount = 0;
  std::vector<BookingTableDTO> bookingTables;
  std::string bookingTimeType;
  std::string customerName;
  std::string customerPhone;
  std::string customerSex;
  int dinersNum = 0;
  // A 32-bit int tops out at 2,147,483,647 ms, about 24.8 days, so any epoch millisecond value
  // needs this 64-bit member.
  std::int64_t dinnerTime = 0;
  bool hasBookingGoods = false;
  bool hasValidBookingDeposit = false;
  std::string note;
  std::string status;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("bookingDepositTotalFeeStr", bookingDepositTotalFeeStr);
    f("bookingOrderNo", bookingOrderNo);
    f("bookingTableCount", bookingTableCount);
    f("bookingTables", bookingTables);
    f("bookingTimeType", bookingTimeType);
    f("customerName", customerName);
    f("customerPhone", customerPhone);
    f("customerSex", customerSex);
    f("dinersNum", dinersNum);
    f("dinnerTime", dinnerTime);
    f("hasBookingGoods", hasBookingGoods);
    f("hasValidBookingDeposit", hasValidBookingDeposit);
    f("note", note);
    f("status", status);
  }
};

// An open order on a table.
struct OrderDetailDTO {
  // Some flags here are real bools (cartFlag, paymentFlag) while others, such as excessFlag and
  // mainTableFlag, are texts, and each is read with the type of its member.
  std::string businessFormat;
  bool cartFlag = false;
  std::string cloudOrderNo;
  int dinersNum = 0;
  std::string excessFlag;
  bool finishDishFlag = false;
  bool hasUnmodifiedWeightDish = false;
  std::string kitchenStatus;
  std::string mainTableFlag;
  bool memberFlag = false;
  // openTime is text, not one of the 64-bit millisecond members, so a number sent under this key
  // does not match its string type.
  std::string openTime;
  std::string openUserId;
  std::string mainOrderId;
  std::string orderId;
  std::string orderNo;
  std::string payStatus;
  bool paymentFlag = false;
  std::string perPersonFeeStr;
  bool preSettleFlag = false;
  bool reverseFlag = false;
  std::string serialNo;
  std::string tableId;
  bool tableLinkFlag = false;
  std::vector<std::string> tableRemarks;
  int togetherTableNum = 0;
  // totalFee and unpaidFee are 32-bit ints beside their text forms totalFeeStr and unpaidFeeStr;
  // each pair is two separate keys, and nothing here converts one into the other.
  int totalFee = 0;
  std::string totalFeeStr;
  bool turntableFlag = false;
  int unpaidFee = 0;
  std::string unpaidFeeStr;
  std::string linkNo;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("businessFormat", businessFormat);
    f("cartFlag", cartFlag);
    f("cloudOrderNo", cloudOrderNo);
    f("dinersNum", dinersNum);
    f("excessFlag", excessFlag);
    f("finishDishFlag", finishDishFlag);
    f("hasUnmodifiedWeightDish", hasUnmodifiedWeightDish);
    f("kitchenStatus", kitchenStatus);
    f("mainTableFlag", mainTableFlag);
    f("memberFlag", memberFlag);
    f("openTime", openTime);
    f("openUserId", openUserId);
    f("mainOrderId", mainOrderId);
    f("orderId", orderId);
    f("orderNo", orderNo);
    f("payStatus", payStatus);
    f("paymentFlag", paymentFlag);
    f("perPersonFeeStr", perPersonFeeStr);
    f("preSettleFlag", preSettleFlag);
    f("reverseFlag", reverseFlag);
    f("serialNo", serialNo);
    f("tableId", tableId);
    f("tableLinkFlag", tableLinkFlag);
    f("tableRemarks", tableRemarks);
    f("togetherTableNum", togetherTableNum);
    f("totalFee", totalFee);
    f("totalFeeStr", totalFeeStr);
    f("turntableFlag", turntableFlag);
    f("unpaidFee", unpaidFee);
    f("unpaidFeeStr", unpaidFeeStr);
    f("linkNo", linkNo);
  }
};

// One dining table; cached under its handheld code `customCode` (4 digits).
struct TableInfoDTO {
  // cloudLockTime, lockTime and updateTime are the 64-bit millisecond members; lockDuration is not
  // a ...Time member and stays a plain int.
  std::string areaCode;
  std::string areaId;
  std::string areaName;
  int areaSort = 0;
  std::int64_t cloudLockTime = 0;
  bool bookingExistFlag = false;
  bool delFlag = false;
  std::string excessFlag;
  bool finishDishFlag = false;
  int lockDuration = 0;
  bool lockStatus = false;
  std::int64_t lockTime = 0;
  std::string payStatus;
  bool reverseFlag = false;
  // When the answer has no such key, a list keeps its default, empty, so a table without bookings
  // or open orders reads as zero entries.
  std::vector<TableBookingOrderDTO> tableBookingOrderList;
  std::vector<OrderDetailDTO> orderDetailList;
  std::string tableCode;
  std::string tableId;
  bool tableLinkFlag = false;
  std::string tableName;
  std::string tableNo;
  int tableNum = 0;
  int tableSort = 0;
  std::string tableStatus;
  bool turntableFlag = false;
  std::int64_t updateTime = 0;
  bool waitHandleFlag = false;
  std::string customCode;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("areaCode", areaCode);
    f("areaId", areaId);
    f("areaName", areaName);
    f("areaSort", areaSort);
    f("cloudLockTime", cloudLockTime);
    f("bookingExistFlag", bookingExistFlag);
    f("delFlag", delFlag);
    f("excessFlag", excessFlag);
    f("finishDishFlag", finishDishFlag);
    f("lockDuration", lockDuration);
    f("lockStatus", lockStatus);
    f("lockTime", lockTime);
    f("payStatus", payStatus);
    f("reverseFlag", reverseFlag);
    f("tableBookingOrderList", tableBookingOrderList);
    f("orderDetailList", orderDetailList);
    f("tableCode", tableCode);
    f("tableId", tableId);
    f("tableLinkFlag", tableLinkFlag);
    f("tableName", tableName);
    f("tableNo", tableNo);
    f("tableNum", tableNum);
    f("tableSort", tableSort);
    f("tableStatus", tableStatus);
    f("turntableFlag", turntableFlag);
    f("updateTime", updateTime);
    f("waitHandleFlag", waitHandleFlag);
    f("customCode", customCode);
  }
};

// A dish category; `customCode` is its handheld code (2 digits).
struct CookbookCategoryDTO {
  // categoryId, categoryCode, helpCode and customCode are four separate keys, each its own text;
  // customCode is the one the handheld uses.
  std::string categoryId;
  std::string cookbookId;
  std::string categoryCode;
  std::string categoryName;
  std::string helpCode;
  std::string customCode;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("categoryId", categoryId);
    f("cookbookId", cookbookId);
    f("categoryCode", categoryCode);
    f("categoryName", categoryName);
    f("helpCode", helpCode);
    f("customCode", customCode);
  }
};

// One dish category as the cookbook lists it; cached under its category's `customCode`.
struct CookbookContentDTO {
  // The category arrives as a nested object under "cookbookCategory", not as members spread over
  // the entry; hasSubContent sits beside it.
  CookbookCategoryDTO cookbookCategory;
  bool hasSubContent = false;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("cookbookCategory", cookbookCategory);
    f("hasSubContent", hasSubContent);
  }
};

// One cooking method; cached under its handheld code `customCode` (3 digits).
struct CookingMethodStockDTO {
  std::string cookingMethodId;
  std::string cookingMethodName;
  // sellOutFlag is text here, as it is in the dish and specification records, while SkuDTO also
  // has the bool autoSellOutSwitch.
  std::string sellOutFlag;
  std::string customCode;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("cookingMethodId", cookingMethodId);
    f("cookingMethodName", cookingMethodName);
    f("sellOutFlag", sellOutFlag);
    f("customCode", customCode);
  }
};

// One specification of a dish; the first one's `skuCustomCode` is the dish's handheld code.
struct SkuDTO {
  bool autoSellOutSwitch = false;
  std::string barCode;
  std::string clearFlag;
  // Prices and cost are whole ints, with sellPriceStr as the only text form, so a price with a
  // fraction has no place in these members.
  int costPrice = 0;
  std::string defaultSkuFlag;
  std::string dishId;
  int mealNum = 0;
  // mealNum is an int here, while the cart's AddItemRequest sends its mealNum as a double.
  int memberPrice = 0;
  int originPrice = 0;
  std::string packageId;
  int packageNum = 0;
  int packagePrice = 0;
  std::string sellOutFlag;
  int sellPrice = 0;
  std::string sellPriceStr;
  std::string skuCode;
  // With an empty skuDTOList a dish has no first specification, and so no handheld code to be
  // cached under.
  std::string skuCustomCode;
  std::string skuId;
  std::string skuName;
  std::string skuSaleDisplayFlag;
  std::string skuUuid;
  int sort = 0;
  std::string specId;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("autoSellOutSwitch", autoSellOutSwitch);
    f("barCode", barCode);
    f("clearFlag", clearFlag);
    f("costPrice", costPrice);
    f("defaultSkuFlag", defaultSkuFlag);
    f("dishId", dishId);
    f("mealNum", mealNum);
    f("memberPrice", memberPrice);
    f("originPrice", originPrice);
    f("packageId", packageId);
    f("packageNum", packageNum);
    f("packagePrice", packagePrice);
    f("sellOutFlag", sellOutFlag);
    f("sellPrice", sellPrice);
    f("sellPriceStr", sellPriceStr);
    f("skuCode", skuCode);
    f("skuCustomCode", skuCustomCode);
    f("skuId", skuId);
    f("skuName", skuName);
    f("skuSaleDisplayFlag", skuSaleDisplayFlag);
    f("skuUuid", skuUuid);
    f("sort", sort);
    f("specId", specId);
  }
};

// One dish inside a set-meal group; `dishSkuId` is the child's `skuId`, `fixChoose` its quantity.
struct ComboDetailDTO {
  std::string defaultFlag;
  // detailId is this record's own key; in CookingMethodDetailDTO the same key holds a
  // cookingMethodId instead.
  std::string detailId;
  std::string dishSkuId;
  int dishSkuPrice = 0;
  std::string dishSkuPriceStr;
  // fixChoose is the int count and fixChooseDecimal a separate double key.
  // ComboDishRule::requiredItems holds int quantities, so it takes fixChoose as it is, while a
  // decimal such as 0.5 has no int form there.
  int fixChoose = 0;
  double fixChooseDecimal = 0.0;
  std::string groupId;
  std::string groupType;
  double maxChooseDecimal = 0.0;
  double minChooseDecimal = 0.0;
  std::string optType;
  std::string singleDishId;
  std::string singleDishName;
  std::string singleDishType;
  int sort = 0;
  int startInterval = 0;
  // startNumber is a double here but an int in DishInfoDTO, so the same key has a different type
  // in each of the two records.
  double startNumber = 0.0;
  std::string unitId;
  std::string unitName;
  std::string weighFlag;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("defaultFlag", defaultFlag);
    f("detailId", detailId);
    f("dishSkuId", dishSkuId);
    f("dishSkuPrice", dishSkuPrice);
    f("dishSkuPriceStr", dishSkuPriceStr);
    f("fixChoose", fixChoose);
    f("fixChooseDecimal", fixChooseDecimal);
    f("groupId", groupId);
    f("groupType", groupType);
    f("maxChooseDecimal", maxChooseDecimal);
    f("minChooseDecimal", minChooseDecimal);
    f("optType", optType);
    f("singleDishId", singleDishId);
    f("singleDishName", singleDishName);
    f("singleDishType", singleDishType);
    f("sort", sort);
    f("startInterval", startInterval);
    f("startNumber", startNumber);
    f("unitId", unitId);
    f("unitName", unitName);
    f("weighFlag", weighFlag);
  }
};

// A group of a set meal; `groupType` "FIXED" marks fixed contents.
struct ComboGroupDTO {
  // comboDetailDTOList lists the group's child dishes; the group's maxChoose and minChoose are
  // ints, while the per-child limits in ComboDetailDTO are doubles.
  std::vector<ComboDetailDTO> comboDetailDTOList;
  std::string freeCombinationFlag;
  std::string groupId;
  std::string groupName;
  std::string groupType;
  int maxChoose = 0;
  int minChoose = 0;
  std::string relationComboGroupId;
  std::string repeatable;
  int sort = 0;
  std::string soupBaseFlag;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("comboDetailDTOList", comboDetailDTOList);
    f("freeCombinationFlag", freeCombinationFlag);
    f("groupId", groupId);
    f("groupName", groupName);
    f("groupType", groupType);
    f("maxChoose", maxChoose);
    f("minChoose", minChoose);
    f("relationComboGroupId", relationComboGroupId);
    f("repeatable", repeatable);
    f("sort", sort);
    f("soupBaseFlag", soupBaseFlag);
  }
};

// One cooking method offered for a dish; `detailId` is a `cookingMethodId`.
struct CookingMethodDetailDTO {
  // addPrice is a whole int and addPriceStr its text, sent as separate keys.
  int addPrice = 0;
  std::string addPriceStr;
  std::string cookingMethodUuid;
  std::string cookingWayPricingMode;
  std::string defaultFlag;
  std::string detailId;
  std::string dicName;
  std::string dishId;
  std::string groupId;
  std::string relationPropId;
  std::string sellOutFlag;
  int sort = 0;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("addPrice", addPrice);
    f("addPriceStr", addPriceStr);
    f("cookingMethodUuid", cookingMethodUuid);
    f("cookingWayPricingMode", cookingWayPricingMode);
    f("defaultFlag", defaultFlag);
    f("detailId", detailId);
    f("dicName", dicName);
    f("dishId", dishId);
    f("groupId", groupId);
    f("relationPropId", relationPropId);
    f("sellOutFlag", sellOutFlag);
    f("sort", sort);
  }
};

// A cooking-method group of a dish; `optType` "REQURIED" means the guest must choose.
struct CookingMethodGroupDTO {
  std::string chooseType;
  std::string dishId;
  std::string groupId;
  std::string groupName;
  int maxChoose = 0;
  int minChoose = 0;
  std::string optType;
  std::string relationPropGroupId;
  // The group's methods nest here, and each one repeats the group in groupId and the dish in
  // dishId as keys of its own.
  std::vector<CookingMethodDetailDTO> cookingMethodDetailDTOList;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("chooseType", chooseType);
    f("dishId", dishId);
    f("groupId", groupId);
    f("groupName", groupName);
    f("maxChoose", maxChoose);
    f("minChoose", minChoose);
    f("optType", optType);
    f("relationPropGroupId", relationPropGroupId);
    f("cookingMethodDetailDTOList", cookingMethodDetailDTOList);
  }
};

// One dish or set meal (`dishType` "COMBO"); cached under its handheld code, the first
// specification's `skuCustomCode`.
struct DishInfoDTO {
  std::string alias;
  std::string amountOfHeat;
  std::string auxiliaryEnableFlag;
  std::string auxiliaryUnitId;
  std::string checkDetail;
  std::string clearFlag;
  std::string clearWay;
  std::string comboBizTag;
  // Holds the set meal's groups, each with its child dishes in ComboGroupDTO::comboDetailDTOList.
  std::vector<ComboGroupDTO> comboGroupDTOList;
  std::string composeFlag;
  std::string composition;
  std::string cookbookCategoryId;
  std::string cookingWayIndependentPriceFlag;
  std::string cookingWayPricingMode;
  std::string discountFlag;
  std::string dishCategoryId;
  std::string dishCategoryName;
  std::string dishCode;
  std::string dishExtType;
  std::string dishId;
  std::string dishName;
  std::string dishNameIndex;
  int dishSkuWeight = 0;
  // dishType is text; a set meal carries "COMBO" here, and its groups then come in
  // comboGroupDTOList.
  std::string dishType;
  std::string displayFlag;
  std::string errorLevel;
  std::string foodBoxPricingMode;
  std::string forHereFlag;
  std::string givingFlag;
  std::string helpCode;
  std::string introduce;
  // maxSellPrice and minSellPrice are texts, while the specification prices in SkuDTO are ints.
  std::string maxSellPrice;
  std::string minSellPrice;
  std::string modifyPriceFlag;
  std::string multiSpecFlag;
  std::string orderSingleFlag;
  int residual = 0;
  std::string refundFlag;
  std::string saleTimeEnableFlag;
  std::string sellOutFlag;
  std::string sendOutFlag;
  std::string sidePricingMode;
  int sort = 0;
  int spicyLevel = 0;
  int startInterval = 0;
  int startNumber = 0;
  std::string supportDecimalFlag;
  std::string unitId;
  std::string unitName;
  std::string weighFlag;
  // The order of this list matters, because the first entry supplies the dish's handheld code.
  std::vector<SkuDTO> skuDTOList;
  std::vector<CookingMethodGroupDTO> cookingMethodGroupDTOList;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("alias", alias);
    f("amountOfHeat", amountOfHeat);
    f("auxiliaryEnableFlag", auxiliaryEnableFlag);
    f("auxiliaryUnitId", auxiliaryUnitId);
    f("checkDetail", checkDetail);
    f("clearFlag", clearFlag);
    f("clearWay", clearWay);
    f("comboBizTag", comboBizTag);
    f("comboGroupDTOList", comboGroupDTOList);
    f("composeFlag", composeFlag);
    f("composition", composition);
    f("cookbookCategoryId", cookbookCategoryId);
    f("cookingWayIndependentPriceFlag", cookingWayIndependentPriceFlag);
    f("cookingWayPricingMode", cookingWayPricingMode);
    f("discountFlag", discountFlag);
    f("dishCategoryId", dishCategoryId);
    f("dishCategoryName", dishCategoryName);
    f("dishCode", dishCode);
    f("dishExtType", dishExtType);
    f("dishId", dishId);
    f("dishName", dishName);
    f("dishNameIndex", dishNameIndex);
    f("dishSkuWeight", dishSkuWeight);
    f("dishType", dishType);
    f("displayFlag", displayFlag);
    f("errorLevel", errorLevel);
    f("foodBoxPricingMode", foodBoxPricingMode);
    f("forHereFlag", forHereFlag);
    f("givingFlag", givingFlag);
    f("helpCode", helpCode);
    f("introduce", introduce);
    f("maxSellPrice", maxSellPrice);
    f("minSellPrice", minSellPrice);
    f("modifyPriceFlag", modifyPriceFlag);
    f("multiSpecFlag", multiSpecFlag);
    f("orderSingleFlag", orderSingleFlag);
    f("residual", residual);
    f("refundFlag", refundFlag);
    f("saleTimeEnableFlag", saleTimeEnableFlag);
    f("sellOutFlag", sellOutFlag);
    f("sendOutFlag", sendOutFlag);
    f("sidePricingMode", sidePricingMode);
    f("sort", sort);
    f("spicyLevel", spicyLevel);
    f("startInterval", startInterval);
    f("startNumber", startNumber);
    f("supportDecimalFlag", supportDecimalFlag);
    f("unitId", unitId);
    f("unitName", unitName);
    f("weighFlag", weighFlag);
    f("skuDTOList", skuDTOList);
    f("cookingMethodGroupDTOList", cookingMethodGroupDTOList);
  }
};

// One return reason; cached under its handheld code `noteCode` (2 digits).
struct LSTcpReasonConfigResponseDTO {
  std::string content;
  std::string defaultFlag;
  std::string id;
  std::string noteCode;
  // sort is an int taken as sent; nothing in this record orders the reasons by it.
  int sort = 0;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("content", content);
    f("defaultFlag", defaultFlag);
    f("id", id);
    f("noteCode", noteCode);
    f("sort", sort);
  }
};

// What ordering a set meal from a handheld brings: its code and each child dish code with its
// quantity; made by the export, never received.
struct ComboDishRule {
  std::string comboDishId;
  // std::map keeps one entry per child code, in key order. Assigning "07" with 1 and then "07"
  // with 2 through operator[] leaves 2, not 3, and "10" sorts before "9" because the keys compare
  // as text.
  std::map<std::string, int> requiredItems;

  // Here the visitor gets a map from string to int, a shape that no other record in this file
  // hands it.
  template <class Fields>
  void jsonFields(Fields& f) {
    f("comboDishId", comboDishId);
    f("requiredItems", requiredItems);
  }
};

#endif  // TOLVANE_LSCLIENT_MESSAGES_CATALOGUE_RECORDS_H_
