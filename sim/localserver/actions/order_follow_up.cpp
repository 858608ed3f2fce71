/*
 * Follow-up actions on existing orders: notes, receipt counts, urging, finishing, returning dishes
 * and the cart query. onOrder reads the body, then runs a change on one order under withFloor.
 * markItems resolves every named item across several orders before marking any, so an unknown id
 * changes nothing. Returns check a grant first and validate every quantity before subtracting.
 */
#include "lsclient/messages/order_follow_up.h"

#include "actions/actions.h"
#include "lsclient/actions.h"
#include "lsclient/messages/cart_base.h"
#include "lsclient/messages/cart_query.h"
#include "lsclient/messages/return_goods.h"

namespace {

// Runs `change` on the body's order under the lock; refuses an unknown order.
template <class Body, class Change>
ActionResult onOrder(LocalServer& server, const ActionCall& call, Body& body, Change change) {
  // The body is read before withFloor, so a badly shaped body is refused without entering it.
  if (auto refusal = readBody(call, body)) return *refusal;
  return server.withFloor([&](const Shop&, Floor& floor) {
    FloorOrder* order = floor.findOrder(body.orderId);
    return order ? change(*order) : unknownOrder();
  });
}

ActionResult modifyNote(LocalServer& server, const ActionCall& call) {
  LSTcpModifyOrderNoteRequestDTO body;
  return onOrder(server, call, body, [&](FloorOrder& order) {
    // The whole note list is replaced, not appended to.
    order.notes = body.orderNoteList;
    return ActionResult::ok();
  });
}

ActionResult printReceipt(LocalServer& server, const ActionCall& call) {
  LSTcpPrintPreCheckoutReceiptRequestDTO body;
  return onOrder(server, call, body, [&](FloorOrder& order) {
    // Only a counter goes up; nothing else about the order changes.
    ++order.receiptsPrinted;
    return ActionResult::ok();
  });
}

// Applies `mark` to every named item of every group; all must exist first.
template <class Mark>
ActionResult markItems(LocalServer& server, const std::vector<OrderItemGroupDTO>& groups,
                       Mark mark) {
  return server.withFloor([&](const Shop&, Floor& floor) {
    // An empty group list is refused as an unknown order.
    if (groups.empty()) return unknownOrder();
    std::vector<FloorItem*> items;
    for (const OrderItemGroupDTO& group : groups) {
      FloorOrder* order = floor.findOrder(group.orderId);
      if (!order) return unknownOrder();
      for (const std::string& id : group.orderItemIds) {
        FloorItem* item = order->findItem(id);
        // Any missing id stops here, before the second loop marks anything.
        if (!item) return unknownItem();
        items.push_back(item);
      }
    }
    // An id named twice is marked twice: urging it then adds 2.
    for (FloorItem* item : items) mark(*item);
    return ActionResult::ok();
  });
}

ActionResult urge(LocalServer& server, const ActionCall& call) {
  LSTcpUrgeDishRequestDTO body;
  if (auto refusal = readBody(call, body)) return *refusal;
  return markItems(server, body.urgeDishGroups, [](FloorItem& item) { ++item.urged; });
}

ActionResult finish(LocalServer& server, const ActionCall& call) {
  LSTcpFinishDishRequestDTO body;
  if (auto refusal = readBody(call, body)) return *refusal;
  // isCancel true clears the finished flag instead of setting it.
  bool finished = !body.isCancel;
  return markItems(server, body.finishDishGroups,
                   [finished](FloorItem& item) { item.finished = finished; });
}

// A return takes quantity off each item; an item returned whole is refunded.
ActionResult returnGoods(LocalServer& server, const ActionCall& call) {
  if (auto refusal = checkGrant(server, call, "tymo_ord_b_pos_return")) return *refusal;
  LSTcpBatchReturnGoodsRequest body;
  return onOrder(server, call, body, [&](FloorOrder& order) {
    std::vector<std::pair<FloorItem*, double>> returns;
    for (const ReturnDishGroupDTO& group : body.returnOrderItemRequest.returnDishGroups) {
      // Every group must name the body's own order; a group naming any other order is refused.
      if (group.orderId != order.orderId) return unknownOrder();
      for (const ReturnItemDTO& wanted : group.orderItemInfos) {
        FloorItem* item = order.findItem(wanted.orderItemId);
        // An item already refunded cannot be returned again.
        if (!item || item->refunded) return unknownItem();
        // Each line is checked against the item's current count, not the sum of the lines. With
        // itemNum 3, returning 3 passes and 4 is refused. Two lines of 2 both pass; together they
        // bring the count to -1.
        if (!(wanted.returnNum > 0) || wanted.returnNum > item->itemNum) {
          return ActionResult::refused("ERR_RETURN_NUM_INVALID", "退菜数量不正确");
        }
        returns.emplace_back(item, wanted.returnNum);
      }
    }
    if (returns.empty()) return ActionResult::refused("ERR_PARAM_INVALID", "没有要退的菜品");
    for (auto [item, number] : returns) {
      item->itemNum -= number;
      // A count at or below zero is clamped to 0 and the item is marked refunded.
      if (item->itemNum <= 0) {
        item->itemNum = 0;
        item->refunded = true;
      }
    }
    // Reason ids are recorded only when every return passed.
    for (const TableRemarkDTO& reason : body.returnOrderItemRequest.reasons) {
      order.returnReasons.push_back(reason.reasonId);
    }
    return ActionResult::ok();
  });
}

OrderItemDTO orderItem(const FloorOrder& order, const FloorItem& item) {
  OrderItemDTO dto;
  dto.itemId = item.dishId;
  dto.orderId = order.orderId;
  dto.orderItemId = item.orderItemId;
  // Flags are sent as "Y" or "N".
  dto.refundFlag = item.refunded ? "Y" : "N";
  dto.finishedDishFlag = item.finished ? "Y" : "N";
  dto.itemNum = item.itemNum;
  dto.itemNumStr = formatQuantity(item.itemNum);
  dto.itemName = item.itemName;
  dto.unitName = item.unitName;
  return dto;
}

ActionResult queryCart(LocalServer& server, const ActionCall& call) {
  CartBaseRequest body;
  return onOrder(server, call, body, [&](FloorOrder& order) {
    CartQueryDataDTO data;
    // Only ordered batches are listed; items still in the cart do not appear.
    data.cartDTO.totalFeeStr = formatCents(order.totalCents());
    for (const auto& batch : order.batches) {
      OrderBatchDTO dto;
      for (const FloorItem& item : batch) dto.orderItemList.push_back(orderItem(order, item));
      data.dcOrderBatchDTOList.push_back(std::move(dto));
    }
    return ActionResult::ok(json_fields::toJson(data));
  });
}

}  // namespace

// Every follow-up action needs a signed-in caller.
void addOrderFollowUpActions(LocalServer& server, ActionRouter& router) {
  addSignedIn(server, router, ls_action::kModifyOrderNote, modifyNote);
  addSignedIn(server, router, ls_action::kPrintPreCheckoutReceipt, printReceipt);
  addSignedIn(server, router, ls_action::kUrgeDish, urge);
  addSignedIn(server, router, ls_action::kFinishDish, finish);
  addSignedIn(server, router, ls_action::kBatchReturnGoods, returnGoods);
  addSignedIn(server, router, ls_action::kQueryCart, queryCart);
}
