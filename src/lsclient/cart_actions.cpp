/*
 * Table and cart operations of the agent. Each forwards to send with its action path and the
 * caller's body, which send copies into a fresh envelope. All of them answer with status only.
 * dinnerAddItemAndOrder also passes sent through, so a caller can tell whether an order may have
 * been placed, and dinnerOrder attaches the order-creation grant.
 */
#include "lsclient/actions.h"
#include "lsclient/local_server_tcp_agent.h"
#include "lsclient/messages/cart_item.h"
#include "lsclient/messages/cart_order.h"
#include "lsclient/messages/table_orders.h"

bool LocalServerTcpAgent::openTable(const std::string& token, const LSTcpTableOpenRequestDTO& body,
                                    LSTcpResponseStatus& response) {
  return send(ls_action::kOpenTable, token, body, response);
}

bool LocalServerTcpAgent::switchTable(const std::string& token,
                                      const LSTcpSwitchTableRequestDTO& body,
                                      LSTcpResponseStatus& response) {
  return send(ls_action::kSwitchTable, token, body, response);
}

bool LocalServerTcpAgent::mergeRemovePromo(const std::string& token,
                                           const LSTcpMergeRemovePromoRequestDTO& body,
                                           LSTcpResponseStatus& response) {
  return send(ls_action::kMergeRemovePromo, token, body, response);
}

bool LocalServerTcpAgent::dinnerAddItemAndOrder(const std::string& token,
                                                const LSTcpDinnerAddItemAndOrderRequestDTO& body,
                                                LSTcpResponseStatus& response, bool* sent) {
  // The empty authInfo must be written out to reach the sent parameter; an empty string means no
  // grant.
  return send(ls_action::kDinnerAddItemAndOrder, token, body, response, "", sent);
}

bool LocalServerTcpAgent::addItem(const std::string& token, const AddItemRequest& body,
                                  LSTcpResponseStatus& response) {
  return send(ls_action::kAddItem, token, body, response);
}

bool LocalServerTcpAgent::dinnerOrder(const std::string& token, const LSTcpDinnerOrderRequest& body,
                                      LSTcpResponseStatus& response) {
  // The grant goes into header.authInfo; the caller cannot supply a different one.
  return send(ls_action::kDinnerOrder, token, body, response, ls_grant::kCreateOrder);
}
