/*
 * Implements the order and stock calls of LocalServerTcpAgent as thin wrappers over its send. Each
 * call pairs an action name from ls_action with the caller's token, a body and the response to
 * fill. Most calls pass the caller's body through unchanged. urgeDish and finishDish build their
 * body from one order and its item ids, and queryDishStock sends an empty base body. Only
 * batchReturnGoods passes a grant, ls_grant::kReturnGoods, and each call returns whatever send
 * returns.
 */
#include "lsclient/actions.h"
#include "lsclient/local_server_tcp_agent.h"
#include "lsclient/messages/cart_base.h"
#include "lsclient/messages/cart_query.h"
#include "lsclient/messages/order_follow_up.h"
#include "lsclient/messages/return_goods.h"
#include "lsclient/messages/stock.h"

namespace {

// Wraps one order and its items as the single group that the urge and finish bodies carry; the
// item ids are copied into the group.
std::vector<OrderItemGroupDTO> oneGroup(const std::string& orderId,
                                        const std::vector<std::string>& orderItemIds) {
  return {OrderItemGroupDTO{orderId, orderItemIds}};
}

}  // namespace

bool LocalServerTcpAgent::queryDishStock(const std::string& token,
                                         LSTcpResponse<DishStockListDTO>& response) {
  // The stock query has no members of its own, so a default-constructed base body is sent.
  return send(ls_action::kQueryDishStock, token, LSTcpRequestBase{}, response);
}

bool LocalServerTcpAgent::modifyOrderNote(const std::string& token,
                                          const LSTcpModifyOrderNoteRequestDTO& body,
                                          LSTcpResponseStatus& response) {
  return send(ls_action::kModifyOrderNote, token, body, response);
}

bool LocalServerTcpAgent::printPreCheckoutReceipt(
    const std::string& token, const LSTcpPrintPreCheckoutReceiptRequestDTO& body,
    LSTcpResponseStatus& response) {
  return send(ls_action::kPrintPreCheckoutReceipt, token, body, response);
}

bool LocalServerTcpAgent::urgeDish(const std::string& token, const std::string& orderId,
                                   const std::vector<std::string>& orderItemIds,
                                   LSTcpResponseStatus& response) {
  LSTcpUrgeDishRequestDTO body;
  body.urgeDishGroups = oneGroup(orderId, orderItemIds);
  return send(ls_action::kUrgeDish, token, std::move(body), response);
}

bool LocalServerTcpAgent::finishDish(const std::string& token, const std::string& orderId,
                                     const std::vector<std::string>& orderItemIds,
                                     LSTcpResponseStatus& response) {
  LSTcpFinishDishRequestDTO body;
  // The other members keep their defaults: isCancel stays false and containChildDish stays empty.
  body.finishDishGroups = oneGroup(orderId, orderItemIds);
  return send(ls_action::kFinishDish, token, std::move(body), response);
}

bool LocalServerTcpAgent::batchReturnGoods(const std::string& token,
                                           const LSTcpBatchReturnGoodsRequest& body,
                                           LSTcpResponseStatus& response) {
  return send(ls_action::kBatchReturnGoods, token, body, response, ls_grant::kReturnGoods);
}

bool LocalServerTcpAgent::queryCart(const std::string& token, const CartBaseRequest& body,
                                    LSTcpResponse<CartQueryDataDTO>& response) {
  return send(ls_action::kQueryCart, token, body, response);
}
