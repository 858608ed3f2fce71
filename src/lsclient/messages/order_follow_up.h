#ifndef TOLVANE_LSCLIENT_MESSAGES_ORDER_FOLLOW_UP_H_
#define TOLVANE_LSCLIENT_MESSAGES_ORDER_FOLLOW_UP_H_

#include <string>
#include <vector>

#include "lsclient/envelope.h"

// Bodies of the messages that act on a placed order: notes, the
// pre-checkout receipt, urging and finishing dishes.

// Body of "/cart/manager/modifyOrderNote". The server takes this body with
// its own keys only, so the base members are not written.
struct LSTcpModifyOrderNoteRequestDTO : LSTcpRequestBase {
  std::string orderId;
  std::string businessFormat;
  std::string sceneCode;
  std::vector<std::string> orderNoteList;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("orderId", orderId);
    f("businessFormat", businessFormat);
    f("sceneCode", sceneCode);
    f("orderNoteList", orderNoteList);
  }
};

// Body of "/cartPrint/manager/printPreCheckoutReceipt"; own keys only, like
// the note body.
struct LSTcpPrintPreCheckoutReceiptRequestDTO : LSTcpRequestBase {
  std::string orderId;
  std::string businessFormat;
  std::string sceneCode;
  bool printScanPayCodeFlag = false;
  bool joinTableMergeOrder = false;
  std::vector<std::string> ticketExitIds;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("orderId", orderId);
    f("businessFormat", businessFormat);
    f("sceneCode", sceneCode);
    f("printScanPayCodeFlag", printScanPayCodeFlag);
    f("joinTableMergeOrder", joinTableMergeOrder);
    f("ticketExitIds", ticketExitIds);
  }
};

// One order and some of its items.
struct OrderItemGroupDTO {
  std::string orderId;
  std::vector<std::string> orderItemIds;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("orderId", orderId);
    f("orderItemIds", orderItemIds);
  }
};

// Body of "/order/dinner/dish/urgeDish".
struct LSTcpUrgeDishRequestDTO : LSTcpRequestBase {
  std::vector<OrderItemGroupDTO> urgeDishGroups;

  template <class Fields>
  void jsonFields(Fields& f) {
    LSTcpRequestBase::jsonFields(f);
    f("urgeDishGroups", urgeDishGroups);
  }
};

// Body of "/order/dinner/dish/finishDish" (marks dishes as served).
struct LSTcpFinishDishRequestDTO : LSTcpRequestBase {
  bool isCancel = false;
  std::vector<OrderItemGroupDTO> finishDishGroups;
  std::string containChildDish;

  template <class Fields>
  void jsonFields(Fields& f) {
    LSTcpRequestBase::jsonFields(f);
    f("isCancel", isCancel);
    f("finishDishGroups", finishDishGroups);
    f("containChildDish", containChildDish);
  }
};

#endif  // TOLVANE_LSCLIENT_MESSAGES_ORDER_FOLLOW_UP_H_
