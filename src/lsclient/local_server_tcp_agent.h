#ifndef TOLVANE_LSCLIENT_LOCAL_SERVER_TCP_AGENT_H_
#define TOLVANE_LSCLIENT_LOCAL_SERVER_TCP_AGENT_H_

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json_fields.h"
#include "common/log.h"
#include "lsclient/envelope.h"
#include "lsclient/messages/login.h"
#include "lsclient/sealing.h"

// The records of each family of messages; include the family's header from
// lsclient/messages/ to fill or read them.
struct AuthRequestDTO;
struct TableListDataDTO;
struct CookbookContentListDTO;
struct CookingMethodStockGroupListDTO;
struct DishPageDTO;
struct LSTcpReasonConfigResponseDTO;
struct DishStockListDTO;
struct LSTcpModifyOrderNoteRequestDTO;
struct LSTcpPrintPreCheckoutReceiptRequestDTO;
struct LSTcpBatchReturnGoodsRequest;
struct CartBaseRequest;
struct CartQueryDataDTO;
struct LSTcpTableOpenRequestDTO;
struct LSTcpSwitchTableRequestDTO;
struct LSTcpMergeRemovePromoRequestDTO;
struct LSTcpDinnerAddItemAndOrderRequestDTO;
struct AddItemRequest;
struct LSTcpDinnerOrderRequest;

// The client of the point-of-sale local server: one framed request and
// answer per connection, JSON envelopes, and the endpoint (device identity
// and master cashier address) every request needs.
//
//   LocalServerTcpAgent agent;          // settings from the registry
//   agent.start();
//   LSTcpResponse<LoginData> answer;
//   if (agent.login("1001", "1234", answer) && answer.success) ...
//   agent.stop();
//
// Calls may come from several threads at once (the main window and the
// control service). Each exchange has its own connection, driven by the
// calling thread itself, so exchanges share nothing but the cached endpoint,
// which is guarded. Each exchange blocks its caller for at most the reply
// time-out (plus the look-up of a master named by host name).
class LocalServerTcpAgent {
 public:
  struct Options {
    int port = 8624;  // of the master's local server and of the local lookup
    // One deadline for connecting, sending and the whole answer.
    std::chrono::milliseconds replyTimeout{15000};
    SealingTexts sealing;

    // Port and sealing texts from the proxy's settings in the registry.
    static Options fromSettings();
  };

  // The states of the network component, under the numbers the log reports
  // (a stop completes at once, so there is no state between started and
  // stopped).
  enum State { kStarting = 0, kStarted = 1, kStopped = 3 };

  LocalServerTcpAgent();  // Options::fromSettings()
  explicit LocalServerTcpAgent(Options options);
  ~LocalServerTcpAgent();
  LocalServerTcpAgent(const LocalServerTcpAgent&) = delete;
  LocalServerTcpAgent& operator=(const LocalServerTcpAgent&) = delete;

  // Opens the client for exchanges. True when started (also when it already
  // was); when the network stack cannot be used, logs why, and every later
  // exchange fails its state check.
  bool start();
  // Closes the client: later exchanges fail their state check, one under way
  // runs to its end. True when stopped (also when it already was).
  bool stop();
  State state() const { return state_.load(); }

  // One frame out to `address` on the configured port, one frame back. On
  // true `response` holds the answer's payload; on false it is unchanged.
  // A connection to the current master address that cannot be made (refused,
  // unreachable or not made by the deadline: any failed connect) forgets that
  // address, so the next request looks the master up again; a time-out
  // waiting for the answer or a failed send keeps it. `sent`, when given,
  // tells whether the whole frame went out: after a false return, whether the
  // server may have acted on it.
  bool exchange(const std::string& address, std::string_view request, std::string& response,
                bool* sent = nullptr);

  // Device identity and master address for the next request; reads the
  // registry and asks the local lookup as needed. False when either is
  // unavailable.
  bool ensureEndpoint();
  // Finds the master address anew: the "wxMockIp" override, this machine when
  // "isMaster" is exactly "true", else the answer of the local server on this
  // machine.
  bool discoverMasterAddress();

  // The generic operation: fills the header's trace id and the device
  // identity into header and body, sends the envelope to the master and reads
  // the answer into `response` (LSTcpResponse<Data>, or LSTcpResponseStatus
  // for status-only actions). True when an answer arrived and parsed; the
  // business outcome is response.success. On false `response` is untouched.
  // `sent` as for exchange.
  template <class Body, class Response>
  bool request(LSTcpRequest<Body>& envelope, Response& response, bool* sent = nullptr);

  // Signs a user in; the password is sealed before it leaves.
  bool login(const std::string& account, const std::string& password,
             LSTcpResponse<LoginData>& response);

  // One operation per action. Each sends `token` (the signed-in user's) in
  // the header and returns what `request` returns: true when an answer
  // arrived and parsed, whatever its `success`. Operations that take a whole
  // body send a copy of it, base members included.

  // Account (lsclient/messages/auth.h).
  bool logout(const std::string& token, LSTcpResponse<bool>& response);
  // True only when the answer arrived with "success" and "hasVerify" both
  // true: anything less refuses the permissions.
  bool batchVerifyAuth(const LoginData& user, const std::vector<AuthRequestDTO>& authRequests);

  // Catalogue (lsclient/messages/table_list.h, catalogue.h). Dish pages
  // count from 1; paging on until "completed" is the caller's part.
  bool queryTableList(const std::string& token, LSTcpResponse<TableListDataDTO>& response);
  bool queryCookbookContent(const std::string& token,
                            LSTcpResponse<CookbookContentListDTO>& response);
  bool queryCookingMethods(const std::string& token,
                           LSTcpResponse<CookingMethodStockGroupListDTO>& response);
  bool queryDishPage(const std::string& token, int pageIndex, int pageSize,
                     LSTcpResponse<DishPageDTO>& response);
  bool queryReasons(const std::string& token, const std::string& reasonType,
                    LSTcpResponse<std::vector<LSTcpReasonConfigResponseDTO>>& response);

  // Placed orders (lsclient/messages/stock.h, order_follow_up.h,
  // return_goods.h, cart_query.h). batchReturnGoods sends the return grant.
  bool queryDishStock(const std::string& token, LSTcpResponse<DishStockListDTO>& response);
  bool modifyOrderNote(const std::string& token, const LSTcpModifyOrderNoteRequestDTO& body,
                       LSTcpResponseStatus& response);
  bool printPreCheckoutReceipt(const std::string& token,
                               const LSTcpPrintPreCheckoutReceiptRequestDTO& body,
                               LSTcpResponseStatus& response);
  bool urgeDish(const std::string& token, const std::string& orderId,
                const std::vector<std::string>& orderItemIds, LSTcpResponseStatus& response);
  bool finishDish(const std::string& token, const std::string& orderId,
                  const std::vector<std::string>& orderItemIds, LSTcpResponseStatus& response);
  bool batchReturnGoods(const std::string& token, const LSTcpBatchReturnGoodsRequest& body,
                        LSTcpResponseStatus& response);
  bool queryCart(const std::string& token, const CartBaseRequest& body,
                 LSTcpResponse<CartQueryDataDTO>& response);

  // Tables and carts (lsclient/messages/table_orders.h, cart_item.h,
  // cart_order.h). dinnerOrder sends the order-creation grant.
  bool openTable(const std::string& token, const LSTcpTableOpenRequestDTO& body,
                 LSTcpResponseStatus& response);
  bool switchTable(const std::string& token, const LSTcpSwitchTableRequestDTO& body,
                   LSTcpResponseStatus& response);
  bool mergeRemovePromo(const std::string& token, const LSTcpMergeRemovePromoRequestDTO& body,
                        LSTcpResponseStatus& response);
  // `sent` as for exchange: an order that went out without an answer read
  // may have been placed.
  bool dinnerAddItemAndOrder(const std::string& token,
                             const LSTcpDinnerAddItemAndOrderRequestDTO& body,
                             LSTcpResponseStatus& response, bool* sent = nullptr);
  bool addItem(const std::string& token, const AddItemRequest& body, LSTcpResponseStatus& response);
  bool dinnerOrder(const std::string& token, const LSTcpDinnerOrderRequest& body,
                   LSTcpResponseStatus& response);

  const Options& options() const { return options_; }

  // The device id and master address (with the port) the next request would
  // use, as far as they are known; nothing is read or looked up.
  struct KnownEndpoint {
    std::string deviceId;
    std::string masterAddress;  // "<address>:<port>"; empty until looked up
  };
  KnownEndpoint knownEndpoint();

 private:
  // A fresh envelope of `action` around `body`, sent with the token and
  // grant.
  template <class Body, class Response>
  bool send(const char* action, const std::string& token, Body body, Response& response,
            const char* authInfo = "", bool* sent = nullptr) {
    LSTcpRequest<Body> envelope;
    envelope.action = action;
    envelope.header.token = token;
    envelope.header.authInfo = authInfo;
    envelope.body = std::move(body);
    return request(envelope, response, sent);
  }

  struct Endpoint {
    std::string deviceId;
    std::string masterAddress;
  };
  bool resolveEndpoint(Endpoint& endpoint);
  bool findMasterAddress(std::string& found);
  void forgetMasterAddress(const std::string& address);

  Options options_;
  std::atomic<State> state_{kStopped};
  std::atomic<std::uint32_t> next_connection_id_{1};

  std::mutex endpoint_mutex_;
  std::string device_id_;       // kept once read
  std::string master_address_;  // cleared when a connect to it fails
};

template <class Body, class Response>
bool LocalServerTcpAgent::request(LSTcpRequest<Body>& envelope, Response& response, bool* sent) {
  if (sent != nullptr) *sent = false;
  Endpoint endpoint;
  if (!resolveEndpoint(endpoint)) {
    writeLog(kLogError, L"激活信息或主收银IP异常，请求失败");
    return false;
  }
  envelope.header.traceId = newTraceId();
  envelope.header.deviceId = endpoint.deviceId;
  envelope.body.deviceId = endpoint.deviceId;

  std::string text;
  std::string error;
  if (!json_fields::toJsonText(envelope, text, error)) {
    writeLog(kLogError, L"请求json数据序列化异常, %s", error);
    return false;
  }
  std::string answer;
  bool exchanged = exchange(endpoint.masterAddress, text, answer, sent);
  // Parsed even after a failed exchange: the empty answer then adds its
  // parse message after the transport's own.
  if (!json_fields::fromJsonText(answer, response, error)) {
    writeLog(kLogError, L"返回json数据解析异常, %s", error);
    return false;
  }
  return exchanged;
}

#endif  // TOLVANE_LSCLIENT_LOCAL_SERVER_TCP_AGENT_H_
