#ifndef TOLVANE_OPERATIONS_STANDARD_CHECKS_H_
#define TOLVANE_OPERATIONS_STANDARD_CHECKS_H_

#include <string>

#include "exchange/txt_request.h"
#include "exchange/txt_response.h"
#include "lsclient/messages/catalogue_records.h"
#include "lsclient/messages/login.h"
#include "operations/handler_context.h"

// The checks a handler runs before it acts on a table, in this order:
//
//   1 signed in          "尚未登录"
//   2 known table        the table code is in the catalogue cache
//   3 live table         the local server's table list holds that table
//   4 table in use       not "FREE" and with an order      "尚未开台"
//   5 single order       fewer than two orders             "操作失败！" "请在POS端操作"
//   6 not a joined table                                   "联台订单" "请在POS端操作！"
//
// Each check that fails writes its texts into the response and returns
// false; the handler then stops. A handler runs checks 1 to N on one table
// with run, or the single checks in its own order (two tables, say):
//
//   StandardChecks checks(context, request, response, kInvalidParameterTexts);
//   CheckedTable table;
//   if (!checks.run(record.tableOrBillNumber, StandardCheck::kSingleOrder, table)) return;
//   ... table.order().orderId ...

enum class StandardCheck {
  kSignedIn = 1,
  kKnownTable = 2,
  kLiveTable = 3,
  kTableInUse = 4,
  kSingleOrder = 5,
  kNotJoinedTable = 6,
};

// The texts of checks 2 and 3, which differ between handlers.
struct CheckTexts {
  const char* unknownTable;      // check 2
  const char* tableQueryFailed;  // check 3
};
inline constexpr CheckTexts kDefaultCheckTexts{"无效桌台号", "桌台查询失败"};
inline constexpr CheckTexts kInvalidParameterTexts{"无效参数", "桌台查询失败"};
inline constexpr CheckTexts kTableInfoTexts{"无效桌台号", "桌台信息查询失败"};

// What the checks that passed found.
struct CheckedTable {
  TableInfoDTO cached;  // check 2: the catalogue's table
  TableInfoDTO live;    // check 3: the first entry of the table list with its tableId
  // The table's order: the live table's first order. Only after check 4.
  const OrderDetailDTO& order() const { return live.orderDetailList.front(); }
};

class StandardChecks {
 public:
  StandardChecks(HandlerContext& context, const TxtRequest& request, TxtResponse& response,
                 CheckTexts texts = kDefaultCheckTexts)
      : context_(context), request_(request), response_(response), texts_(texts) {}

  // Checks 1 to `last` on the table with the handheld's code `tableCode`.
  bool run(const std::string& tableCode, StandardCheck last, CheckedTable& table);

  // The machine's sign-in data after a successful check 1.
  const LoginData& user() const { return *user_; }

  bool signedIn();                                                      // 1
  bool knownTable(const std::string& tableCode, TableInfoDTO& cached);  // 2
  bool liveTable(const TableInfoDTO& cached, TableInfoDTO& live);  // 3, with the machine's token
  bool tableInUse(const TableInfoDTO& live);                       // 4
  bool singleOrder(const TableInfoDTO& live);                      // 5
  bool notJoinedTable(const TableInfoDTO& live);                   // 6

 private:
  HandlerContext& context_;
  const TxtRequest& request_;
  TxtResponse& response_;
  CheckTexts texts_;
  const LoginData* user_ = nullptr;
};

#endif  // TOLVANE_OPERATIONS_STANDARD_CHECKS_H_
