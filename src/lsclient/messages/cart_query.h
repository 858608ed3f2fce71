#ifndef TOLVANE_LSCLIENT_MESSAGES_CART_QUERY_H_
#define TOLVANE_LSCLIENT_MESSAGES_CART_QUERY_H_

#include <string>
#include <vector>

// The answer of "/cart/query/queryCart" (whose body is a CartBaseRequest):
// the cart's total and the order's items, batch by batch.

struct CartSummaryDTO {
  std::string totalFeeStr;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("totalFeeStr", totalFeeStr);
  }
};

// One ordered item; flags are "Y"/"N" texts.
struct OrderItemDTO {
  std::string itemId;
  std::string orderId;
  std::string orderItemId;
  std::string refundFlag;
  std::string finishedDishFlag;
  double itemNum = 0;
  std::string itemNumStr;
  std::string itemName;
  std::string unitName;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("itemId", itemId);
    f("orderId", orderId);
    f("orderItemId", orderItemId);
    f("refundFlag", refundFlag);
    f("finishedDishFlag", finishedDishFlag);
    f("itemNum", itemNum);
    f("itemNumStr", itemNumStr);
    f("itemName", itemName);
    f("unitName", unitName);
  }
};

struct OrderBatchDTO {
  std::vector<OrderItemDTO> orderItemList;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("orderItemList", orderItemList);
  }
};

struct CartQueryDataDTO {
  CartSummaryDTO cartDTO;
  std::vector<OrderBatchDTO> dcOrderBatchDTOList;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("cartDTO", cartDTO);
    f("dcOrderBatchDTOList", dcOrderBatchDTOList);
  }
};

#endif  // TOLVANE_LSCLIENT_MESSAGES_CART_QUERY_H_
