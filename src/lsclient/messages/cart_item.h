/*
 * Declares the request body for adding one dish to an order's cart, with the pieces it nests:
 * cooking-method groups of cooking-method entries, add-on groups of child entries, and set-meal
 * groups of child dishes. Each set-meal child again carries its own cooking-method and add-on
 * groups. Each struct exposes its members through jsonFields, which calls the visitor once per
 * member with its JSON key, in declaration order. Nested structs and vectors are handed over
 * whole, so the visitor descends into them through their own jsonFields. AddItemRequest visits the
 * envelope members first, then the cart members, then its own, and that sets the order in which a
 * visitor meets the keys.
 */
#ifndef TOLVANE_LSCLIENT_MESSAGES_CART_ITEM_H_
#define TOLVANE_LSCLIENT_MESSAGES_CART_ITEM_H_

#include <string>
#include <vector>

#include "lsclient/messages/cart_base.h"

// One item put into an order's cart ("/cart/addItem", and each entry of an
// order's "goodList"), with its cooking methods, add-ons and set-meal
// children. Quantities and weights are JSON numbers (doubles), whatever
// their names say; unset ones go out as 0.0.

struct CookAttachDTO {
  std::string cookAttachId;  // a cookingMethodId
  std::string temporaryFlag;

  // The key strings, not the member names, are what the visitor sees: renaming a member leaves the
  // JSON unchanged, while editing a string changes the key.
  template <class Fields>
  void jsonFields(Fields& f) {
    f("cookAttachId", cookAttachId);
    f("temporaryFlag", temporaryFlag);
  }
};

// Used both for a whole item (AddItemRequest::cookAttachGroupList) and for a set-meal child
// (CartComboChildDTO::cookAttachGroupList), under the same key in each.
struct CookAttachGroupDTO {
  std::string cookAttachGroupId;
  std::vector<CookAttachDTO> cookAttachIdList;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("cookAttachGroupId", cookAttachGroupId);
    f("cookAttachIdList", cookAttachIdList);
  }
};

struct AddSpiceAttachDTO {
  std::string childSkuId;
  // Kept as text, like the other ...NumStr members of the children, so it reaches the visitor as a
  // string rather than as the double that item quantities use.
  std::string childNumStr;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("childSkuId", childSkuId);
    f("childNumStr", childNumStr);
  }
};

// A list of these groups goes out under "addSpiceAttachGroupList" on an item but under
// "addSpiceAttachGroups" on a set-meal child, so code that fills both must use the key of the
// struct it fills.
struct AddSpiceAttachGroupDTO {
  std::string addSpiceGroupId;
  std::vector<AddSpiceAttachDTO> addSpiceAttachList;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("addSpiceGroupId", addSpiceGroupId);
    f("addSpiceAttachList", addSpiceAttachList);
  }
};

// One child dish of a set meal in the cart.
struct CartComboChildDTO {
  std::string cartItemId;
  std::string childWeighFlag;
  std::string childWeighItemPrice;
  std::string requisiteCookMethodFlag;
  std::string childSkuId;
  std::string childNumStr;
  std::vector<std::string> cartItemNoteList;
  std::vector<CookAttachGroupDTO> cookAttachGroupList;
  std::vector<AddSpiceAttachGroupDTO> addSpiceAttachGroups;
  std::string alternativeSkuId;
  std::string childOrderUnitNumStr;
  std::string childDoubleUnitWeighDishFlag;
  std::string requisiteSideDishFlag;
  std::string singlePackFlag;
  std::string waitCallFlag;
  std::string temporaryDishFlag;
  std::string itemName;
  std::vector<std::string> ticketExitIdList;
  std::string itemPriceStr;
  // The child holds its quantity twice, as the text childNumStr and the number itemNum, under
  // separate keys. Nothing here keeps the two in step, so they agree only if the caller fills both
  // alike.
  double itemNum = 0;
  std::string weighDishFlag;
  std::string unitId;
  std::string unitName;
  std::string secondUnitId;
  std::string secondUnitName;
  double weigh = 0;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("cartItemId", cartItemId);
    f("childWeighFlag", childWeighFlag);
    f("childWeighItemPrice", childWeighItemPrice);
    f("requisiteCookMethodFlag", requisiteCookMethodFlag);
    f("childSkuId", childSkuId);
    f("childNumStr", childNumStr);
    f("cartItemNoteList", cartItemNoteList);
    f("cookAttachGroupList", cookAttachGroupList);
    f("addSpiceAttachGroups", addSpiceAttachGroups);
    f("alternativeSkuId", alternativeSkuId);
    f("childOrderUnitNumStr", childOrderUnitNumStr);
    f("childDoubleUnitWeighDishFlag", childDoubleUnitWeighDishFlag);
    f("requisiteSideDishFlag", requisiteSideDishFlag);
    f("singlePackFlag", singlePackFlag);
    f("waitCallFlag", waitCallFlag);
    f("temporaryDishFlag", temporaryDishFlag);
    f("itemName", itemName);
    f("ticketExitIdList", ticketExitIdList);
    f("itemPriceStr", itemPriceStr);
    f("itemNum", itemNum);
    f("weighDishFlag", weighDishFlag);
    f("unitId", unitId);
    f("unitName", unitName);
    f("secondUnitId", secondUnitId);
    f("secondUnitName", secondUnitName);
    f("weigh", weigh);
  }
};

// Gathers the chosen children of one set-meal group; AddItemRequest::comboGroupList holds one of
// these for each group it sends.
struct CartComboGroupDTO {
  std::string comboGroupId;
  std::vector<CartComboChildDTO> childSkuList;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("comboGroupId", comboGroupId);
    f("childSkuList", childSkuList);
  }
};

// Body of "/cart/addItem". Its own `sceneCode` hides the inherited one: the
// single "sceneCode" key carries this one, and the inherited member is never
// sent.
struct AddItemRequest : CartBaseRequest {
  std::string sceneCode;
  std::string customerFlag;
  std::string skuId;
  std::string temporaryDishFlag;
  std::string mustOrderFlag;
  std::string itemName;
  std::string itemType;
  std::string itemExtType;
  std::vector<std::string> ticketExitIdList;
  std::string itemPriceStr;
  double itemNumStr = 0;  // the quantity, a number in spite of its name
  std::string weighDishFlag;
  std::string unitId;
  std::string unitName;
  std::string secondUnitId;
  std::string secondUnitName;
  double weigh = 0;
  std::string requisiteCookMethodFlag;
  std::string requisiteSideDishFlag;
  std::vector<CookAttachGroupDTO> cookAttachGroupList;
  std::vector<AddSpiceAttachGroupDTO> addSpiceAttachGroupList;
  std::vector<CartComboGroupDTO> comboGroupList;
  std::string joinManualPromoFlag;
  std::string orderUnitId;
  std::string orderUnitName;
  double orderUnitNum = 0;
  std::string doubleUnitWeighDishFlag;
  std::vector<std::string> cartItemNoteList;
  std::string cartItemId;
  std::string changePriceFlag;
  std::string waitCallFlag;
  std::string priceType;
  std::string cookbookId;
  std::string cookbookType;
  double mealNum = 0;
  std::string singlePackFlag;
  std::string itemNoCard;

  template <class Fields>
  void jsonFields(Fields& f) {
    // Calls LSTcpRequestBase::jsonFields rather than CartBaseRequest::jsonFields, because the
    // latter hands cartFields the inherited sceneCode; calling both would also visit the envelope
    // and cart keys twice.
    LSTcpRequestBase::jsonFields(f);
    cartFields(f, sceneCode);
    f("customerFlag", customerFlag);
    f("skuId", skuId);
    f("temporaryDishFlag", temporaryDishFlag);
    f("mustOrderFlag", mustOrderFlag);
    f("itemName", itemName);
    f("itemType", itemType);
    f("itemExtType", itemExtType);
    f("ticketExitIdList", ticketExitIdList);
    f("itemPriceStr", itemPriceStr);
    f("itemNumStr", itemNumStr);
    f("weighDishFlag", weighDishFlag);
    f("unitId", unitId);
    f("unitName", unitName);
    f("secondUnitId", secondUnitId);
    f("secondUnitName", secondUnitName);
    f("weigh", weigh);
    f("requisiteCookMethodFlag", requisiteCookMethodFlag);
    f("requisiteSideDishFlag", requisiteSideDishFlag);
    f("cookAttachGroupList", cookAttachGroupList);
    f("addSpiceAttachGroupList", addSpiceAttachGroupList);
    f("comboGroupList", comboGroupList);
    f("joinManualPromoFlag", joinManualPromoFlag);
    f("orderUnitId", orderUnitId);
    f("orderUnitName", orderUnitName);
    f("orderUnitNum", orderUnitNum);
    f("doubleUnitWeighDishFlag", doubleUnitWeighDishFlag);
    f("cartItemNoteList", cartItemNoteList);
    f("cartItemId", cartItemId);
    f("changePriceFlag", changePriceFlag);
    f("waitCallFlag", waitCallFlag);
    f("priceType", priceType);
    f("cookbookId", cookbookId);
    f("cookbookType", cookbookType);
    f("mealNum", mealNum);
    f("singlePackFlag", singlePackFlag);
    f("itemNoCard", itemNoCard);
  }
};

#endif  // TOLVANE_LSCLIENT_MESSAGES_CART_ITEM_H_
