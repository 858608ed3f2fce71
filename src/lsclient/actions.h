/*
 * Names the action path of each local-server operation and the two permission grants some
 * operations put in the request header. Each operation passes one of these paths to send, which
 * writes it as the envelope's action. The lookup of the master address sends kFindMasterIp to the
 * local server on this machine rather than to the master.
 */
#ifndef TOLVANE_LSCLIENT_ACTIONS_H_
#define TOLVANE_LSCLIENT_ACTIONS_H_

// Action paths of the local server, one per operation.
namespace ls_action {
// Used by login, which builds its own envelope instead of going through send.
inline constexpr const char* kLogin = "/base/basic/sso/loginByMobile";
inline constexpr const char* kLogout = "/base/basic/sso/loginOut";
inline constexpr const char* kFindMasterIp = "/endpoint/device/findMasterIp";
inline constexpr const char* kBatchVerifyAuth = "/base/basic/auth/batchVerify";

inline constexpr const char* kQueryTableList = "/base/table/queryBatchTableList";
inline constexpr const char* kQueryCookbookContent = "/goods/simple/spu/cookbookContent";
inline constexpr const char* kQueryCookingMethods = "/goods/queryCookingMethodList";
inline constexpr const char* kQueryDishPage = "/goods/spu/pageQueryDish";
inline constexpr const char* kQueryReasons = "/base/setting/getReasonByType";
inline constexpr const char* kQueryDishStock = "/goods/queryDishStockList";

inline constexpr const char* kModifyOrderNote = "/cart/manager/modifyOrderNote";
inline constexpr const char* kPrintPreCheckoutReceipt =
    "/cartPrint/manager/printPreCheckoutReceipt";
inline constexpr const char* kUrgeDish = "/order/dinner/dish/urgeDish";
inline constexpr const char* kFinishDish = "/order/dinner/dish/finishDish";
inline constexpr const char* kBatchReturnGoods = "/cart/batchReturnGoods";
inline constexpr const char* kQueryCart = "/cart/query/queryCart";

// Table and cart actions; each answers with status only.
inline constexpr const char* kOpenTable = "/cart/manager/openTable";
inline constexpr const char* kSwitchTable = "/order/dinner/order/switchTable";
inline constexpr const char* kMergeRemovePromo = "/cart/mergerRemovePromo";
inline constexpr const char* kDinnerAddItemAndOrder = "/cart/dinnerAddItemAndOrder";
inline constexpr const char* kAddItem = "/cart/addItem";
inline constexpr const char* kDinnerOrder = "/cart/manager/dinnerOrder";
}  // namespace ls_action

// Permission grants, sent as JSON text in the header's "authInfo" by the
// operations that need them. The server compares them as they stand.
namespace ls_grant {
// Sent by batchReturnGoods. The adjacent raw literals join into one JSON text. Because
// header.authInfo is a string, this text is escaped as a string value inside the header's JSON,
// not nested as an object.
inline constexpr const char* kReturnGoods =
    R"({"grantReqId":null,"authType":"NORMAL","authCode":"tymo_ord_b_pos_return",)"
    R"("authValue":null,"grantAccountId":null,"grantUserPwd":null,"grantUserId":null,)"
    R"("grantUserName":null})";
// Sent by dinnerOrder. It matches kReturnGoods except for its authCode.
inline constexpr const char* kCreateOrder =
    R"({"grantReqId":null,"authType":"NORMAL","authCode":"tymo_ord_b_pos_create",)"
    R"("authValue":null,"grantAccountId":null,"grantUserPwd":null,"grantUserId":null,)"
    R"("grantUserName":null})";
}  // namespace ls_grant

#endif  // TOLVANE_LSCLIENT_ACTIONS_H_
