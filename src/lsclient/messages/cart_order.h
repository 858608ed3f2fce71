#ifndef TOLVANE_LSCLIENT_MESSAGES_CART_ORDER_H_
#define TOLVANE_LSCLIENT_MESSAGES_CART_ORDER_H_

#include <string>
#include <vector>

#include "lsclient/messages/cart_base.h"
#include "lsclient/messages/cart_item.h"

// Bodies that turn cart items into an order.

// Body of "/cart/manager/dinnerOrder": orders what is in the cart. Needs the
// order-creation grant.
struct LSTcpDinnerOrderRequest : CartBaseRequest {
  std::string jointTableFlag;
  std::vector<std::string> orderIdList;
  bool preCheck = false;
  bool couponCheck = false;
  bool checkCookingMethod = false;
  bool checkItemSourceChange = false;
  std::string operateItemSourceType = "ALL";
  std::vector<std::string> ticketExitIds;
  std::vector<std::string> orderPrintTypes;
  bool checkDinnerTime = true;
  bool checkLimitOrderRule = true;
  bool checkItemPrice = true;
  bool checkStockCanOverSold = true;
  bool checkPromoRemove = false;
  std::vector<std::string> currOrderCartItemIdList;

  template <class Fields>
  void jsonFields(Fields& f) {
    CartBaseRequest::jsonFields(f);
    f("jointTableFlag", jointTableFlag);
    f("orderIdList", orderIdList);
    f("preCheck", preCheck);
    f("couponCheck", couponCheck);
    f("checkCookingMethod", checkCookingMethod);
    f("checkItemSourceChange", checkItemSourceChange);
    f("operateItemSourceType", operateItemSourceType);
    f("ticketExitIds", ticketExitIds);
    f("orderPrintTypes", orderPrintTypes);
    f("checkDinnerTime", checkDinnerTime);
    f("checkLimitOrderRule", checkLimitOrderRule);
    f("checkItemPrice", checkItemPrice);
    f("checkStockCanOverSold", checkStockCanOverSold);
    f("checkPromoRemove", checkPromoRemove);
    f("currOrderCartItemIdList", currOrderCartItemIdList);
  }
};

// Body of "/cart/dinnerAddItemAndOrder": items and order in one message. It
// carries the cart members without being a cart body, and here "preCheck" is
// a text ("N"), not a flag. Each goodList entry is a whole AddItemRequest,
// base members included; only this outer body gets the device identity.
struct LSTcpDinnerAddItemAndOrderRequestDTO : LSTcpRequestBase, CartBaseMembers {
  std::string preCheck;
  std::vector<AddItemRequest> goodList;
  std::string operateItemSourceType;

  template <class Fields>
  void jsonFields(Fields& f) {
    LSTcpRequestBase::jsonFields(f);
    cartFields(f, sceneCode);
    f("preCheck", preCheck);
    f("goodList", goodList);
    f("operateItemSourceType", operateItemSourceType);
  }
};

#endif  // TOLVANE_LSCLIENT_MESSAGES_CART_ORDER_H_
