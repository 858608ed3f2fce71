#ifndef TOLVANE_LSCLIENT_MESSAGES_CART_BASE_H_
#define TOLVANE_LSCLIENT_MESSAGES_CART_BASE_H_

#include <string>

#include "lsclient/envelope.h"

// The members that name an order's cart. Several bodies carry them without
// being cart bodies, so they live apart from CartBaseRequest.
struct CartBaseMembers {
  std::string orderId;
  std::string businessFormat;
  std::string orderType;
  std::string sceneCode;
  bool checkBusinessFormat = true;
  std::string modifyOrderSceneCode;

 protected:
  // `scene` is the member written under "sceneCode": a body that declares a
  // sceneCode of its own passes that one, which then hides this one.
  template <class Fields>
  void cartFields(Fields& f, std::string& scene) {
    f("orderId", orderId);
    f("businessFormat", businessFormat);
    f("orderType", orderType);
    f("sceneCode", scene);
    f("checkBusinessFormat", checkBusinessFormat);
    f("modifyOrderSceneCode", modifyOrderSceneCode);
  }
};

// The common part of the cart bodies, and the body of "/cart/query/queryCart".
struct CartBaseRequest : LSTcpRequestBase, CartBaseMembers {
  template <class Fields>
  void jsonFields(Fields& f) {
    LSTcpRequestBase::jsonFields(f);
    cartFields(f, sceneCode);
  }
};

#endif  // TOLVANE_LSCLIENT_MESSAGES_CART_BASE_H_
