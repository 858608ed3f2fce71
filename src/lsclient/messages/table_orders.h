#ifndef TOLVANE_LSCLIENT_MESSAGES_TABLE_ORDERS_H_
#define TOLVANE_LSCLIENT_MESSAGES_TABLE_ORDERS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "lsclient/messages/cart_base.h"

// Bodies that open, switch and merge tables.

// A table as the order messages name it.
struct TableBaseDTO {
  std::string tableId;
  std::string tableNo;
  std::string tableName;
  std::string areaId;
  std::string areaName;
  std::int32_t dinnersNum = 0;
  std::int32_t tableNum = 0;
  std::string bookingOrderNo;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("tableId", tableId);
    f("tableNo", tableNo);
    f("tableName", tableName);
    f("areaId", areaId);
    f("areaName", areaName);
    f("dinnersNum", dinnersNum);
    f("tableNum", tableNum);
    f("bookingOrderNo", bookingOrderNo);
  }
};

// A remark or reason attached to a table or a return.
struct TableRemarkDTO {
  std::string reasonId;
  std::string content;
  std::int32_t type = 0;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("reasonId", reasonId);
    f("content", content);
    f("type", type);
  }
};

struct TableOpenInfoDTO {
  TableBaseDTO table;
  std::string openTableType;
  std::vector<TableRemarkDTO> tableRemarks;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("table", table);
    f("openTableType", openTableType);
    f("tableRemarks", tableRemarks);
  }
};

// Body of "/cart/manager/openTable".
struct LSTcpTableOpenRequestDTO : LSTcpRequestBase {
  std::string businessFormat;
  std::string sceneCode;
  TableOpenInfoDTO openTableRequest;

  template <class Fields>
  void jsonFields(Fields& f) {
    LSTcpRequestBase::jsonFields(f);
    f("businessFormat", businessFormat);
    f("sceneCode", sceneCode);
    f("openTableRequest", openTableRequest);
  }
};

// Body of "/order/dinner/order/switchTable". The server takes it with its
// own three keys only, so the base members are not written.
struct LSTcpSwitchTableRequestDTO : LSTcpRequestBase {
  std::string orderId;  // the order of the table being left
  TableBaseDTO targetTable;
  bool checkAttachFeeChange = false;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("orderId", orderId);
    f("targetTable", targetTable);
    f("checkAttachFeeChange", checkAttachFeeChange);
  }
};

struct MergeOrderRequestDTO {
  std::string mainOrderId;
  std::vector<std::string> subOrderIds;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("mainOrderId", mainOrderId);
    f("subOrderIds", subOrderIds);
  }
};

// Body of "/cart/mergerRemovePromo": the cart members without being a cart
// query body, then the orders to merge.
struct LSTcpMergeRemovePromoRequestDTO : LSTcpRequestBase, CartBaseMembers {
  MergeOrderRequestDTO mergeOrderRequest;

  template <class Fields>
  void jsonFields(Fields& f) {
    LSTcpRequestBase::jsonFields(f);
    cartFields(f, sceneCode);
    f("mergeOrderRequest", mergeOrderRequest);
  }
};

#endif  // TOLVANE_LSCLIENT_MESSAGES_TABLE_ORDERS_H_
