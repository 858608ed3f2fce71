/*
 * Catalogue queries of the agent. Each builds the action's request body, fills the few fields it
 * takes and hands it to send with the token. Bodies without fields of their own go as
 * default-constructed records. Their only non-empty member is then the device id, which request
 * fills in.
 */
#include "lsclient/actions.h"
#include "lsclient/local_server_tcp_agent.h"
#include "lsclient/messages/catalogue.h"
#include "lsclient/messages/table_list.h"

bool LocalServerTcpAgent::queryTableList(const std::string& token,
                                         LSTcpResponse<TableListDataDTO>& response) {
  return send(ls_action::kQueryTableList, token, LSTcpTableListRequestDTO{}, response);
}

bool LocalServerTcpAgent::queryCookbookContent(const std::string& token,
                                               LSTcpResponse<CookbookContentListDTO>& response) {
  return send(ls_action::kQueryCookbookContent, token, LSTcpDishCategoryRequestDTO{}, response);
}

bool LocalServerTcpAgent::queryCookingMethods(
    const std::string& token, LSTcpResponse<CookingMethodStockGroupListDTO>& response) {
  return send(ls_action::kQueryCookingMethods, token, LSTcpRequestBase{}, response);
}

bool LocalServerTcpAgent::queryDishPage(const std::string& token, int pageIndex, int pageSize,
                                        LSTcpResponse<DishPageDTO>& response) {
  LSTcpDishListRequestDTO body;
  body.pageIndex = pageIndex;
  body.pageSize = pageSize;
  // Moved, since send takes its body by value and copies it into the envelope.
  return send(ls_action::kQueryDishPage, token, std::move(body), response);
}

bool LocalServerTcpAgent::queryReasons(const std::string& token, const std::string& reasonType,
                                       LSTcpResponse<LSTcpReasonConfigList>& response) {
  LSTcpReasonConfigRequestDTO body;
  body.reasonType = reasonType;
  return send(ls_action::kQueryReasons, token, std::move(body), response);
}
