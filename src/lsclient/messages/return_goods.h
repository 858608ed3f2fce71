/*
 * Builds the return-goods request as nested bodies. The outer request names the order and business
 * format after the base members. It wraps one ReturnOrderItemRequestDTO, which groups item returns
 * by order, gives each item a returned and a broken quantity, and adds the reasons and flags of
 * the return. Reasons reuse the table remark shape from table_orders.h.
 */
#ifndef TOLVANE_LSCLIENT_MESSAGES_RETURN_GOODS_H_
#define TOLVANE_LSCLIENT_MESSAGES_RETURN_GOODS_H_

#include <string>
#include <vector>

#include "lsclient/envelope.h"
#include "lsclient/messages/table_orders.h"

// Body of "/cart/batchReturnGoods", which needs the return grant.

struct ReturnItemDTO {
  std::string orderItemId;
  // Quantities are doubles, so a fractional amount such as 0.5 can be sent.
  double returnNum = 0;
  double breakageNum = 0;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("orderItemId", orderItemId);
    f("returnNum", returnNum);
    f("breakageNum", breakageNum);
  }
};

struct ReturnDishGroupDTO {
  std::string orderId;
  std::vector<ReturnItemDTO> orderItemInfos;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("orderId", orderId);
    f("orderItemInfos", orderItemInfos);
  }
};

struct ReturnOrderItemRequestDTO {
  std::vector<ReturnDishGroupDTO> returnDishGroups;
  bool printReceipt = false;
  bool isAbolishReturn = false;
  std::vector<TableRemarkDTO> reasons;
  bool lineRefund = false;
  std::string returnItemOperateType;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("returnDishGroups", returnDishGroups);
    f("printReceipt", printReceipt);
    f("isAbolishReturn", isAbolishReturn);
    f("reasons", reasons);
    f("lineRefund", lineRefund);
    f("returnItemOperateType", returnItemOperateType);
  }
};

struct LSTcpBatchReturnGoodsRequest : LSTcpRequestBase {
  std::string orderId;
  std::string businessFormat;
  ReturnOrderItemRequestDTO returnOrderItemRequest;

  template <class Fields>
  void jsonFields(Fields& f) {
    // Unlike the order-note body, this one writes the base members before its own keys.
    LSTcpRequestBase::jsonFields(f);
    f("orderId", orderId);
    f("businessFormat", businessFormat);
    f("returnOrderItemRequest", returnOrderItemRequest);
  }
};

#endif  // TOLVANE_LSCLIENT_MESSAGES_RETURN_GOODS_H_
