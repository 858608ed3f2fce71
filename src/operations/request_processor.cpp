#include "operations/request_processor.h"

#include "operations/fixed_answers.h"
#include "operations/sign_in_handler.h"

RequestProcessor::RequestProcessor() : RequestProcessor(Options{}) {}

RequestProcessor::RequestProcessor(Options options)
    : options_(std::move(options)),
      cache_(options_.cacheFile.empty() ? CatalogueCache() : CatalogueCache(options_.cacheFile)) {}

RequestProcessor::~RequestProcessor() {
  stop();
}

bool RequestProcessor::start() {
  std::lock_guard guard(mutex_);
  if (!agent_) {
    agent_ = options_.agent ? std::make_unique<LocalServerTcpAgent>(*options_.agent)
                            : std::make_unique<LocalServerTcpAgent>();
  }
  return agent_->start();
}

void RequestProcessor::stop() {
  std::lock_guard guard(mutex_);
  if (!agent_) return;
  agent_->stop();
  agent_.reset();
}

bool RequestProcessor::process(int station) {
  std::lock_guard guard(mutex_);
  TxtRequest request(station);
  if (request.type() == TxtRequestKJ) return true;
  TxtResponse response(station);
  response.setHeader(request.typeCode(), request.machineNumber());
  dispatch(request, response);
  return response.commit();
}

void RequestProcessor::dispatch(const TxtRequest& request, TxtResponse& response) {
  switch (request.type()) {
    case TxtRequestDL:
      return handleSignIn(request, response);
    case TxtRequestXGMM:
      return handleChangePassword(request, response);
    case TxtRequestKT:
      return handleOpenTable(request, response);
    case TxtRequestHT:
      return handleSwitchTable(request, response);
    case TxtRequestBT:
      return handleMergeTables(request, response);
    case TxtRequestCT:
      return handleCancelTable(request, response);
    case TxtRequestXGTT:
      return handleChangeTableHeader(request, response);
    case TxtRequestYDDD:
      return handleBookingArrived(request, response);
    case TxtRequestDC:
      return handleOrderDishes(request, response);
    case TxtRequestLSC:
      return handleTemporaryDish(request, response);
    case TxtRequestZLQR:
      return handleWeightConfirmation(request, response);
    case TxtRequestGQLB:
      return handleSoldOutList(request, response);
    case TxtRequestDXFD:
    case TxtRequestDYXF:
      return handleConsumptionReceipt(request, response);
    case TxtRequestQQJZ:
    case TxtRequestDYDC:
    case TxtRequestDJZD:
      return handleCheckout(request, response);
    case TxtRequestTC:
      return handleReturnDish(request, response);
    case TxtRequestGT:
      return handleTallyMark(request, response);
    case TxtRequestZDCX:
      return handleBillQuery(request, response);
    case TxtRequestZZCC:
      return handleUrgeTable(request, response);
    case TxtRequestCPCC:
      return handleUrgeDish(request, response);
    case TxtRequestCLCC:
      return handleUrgeCategory(request, response);
    case TxtRequestKXHZ:
      return handleFreeTableSummary(request, response);
    case TxtRequestLBKX:
      return handleFreeTablesByCategory(request, response);
    case TxtRequestTHKX:
      return handleFreeStateByTable(request, response);
    case TxtRequestYDHZ:
      return handleBookingSummary(request, response);
    case TxtRequestTHYD:
      return handleBookingByTable(request, response);
    case TxtRequestKJ:  // answered before dispatch
    case TxtRequestDX:
    case TxtRequestUnknown:
      return refuse(response);
  }
  refuse(response);
}

void RequestProcessor::refuse(TxtResponse& response) {
  response.addLine(kRefusalText);
}

// Rows whose handlers are not built yet refuse like DX; each issue that
// builds a handler replaces its body.
void RequestProcessor::handleSignIn(const TxtRequest& request, TxtResponse& response) {
  HandlerContext context = handlerContext();
  answerSignIn(context, request, response);
}
void RequestProcessor::handleChangePassword(const TxtRequest&, TxtResponse& response) {
  answerChangePassword(response);
}
void RequestProcessor::handleOpenTable(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleSwitchTable(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleMergeTables(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleCancelTable(const TxtRequest& request, TxtResponse& response) {
  answerAtCashier(request, response);
}
void RequestProcessor::handleChangeTableHeader(const TxtRequest& request, TxtResponse& response) {
  answerAtCashier(request, response);
}
void RequestProcessor::handleBookingArrived(const TxtRequest& request, TxtResponse& response) {
  answerAtCashier(request, response);
}
void RequestProcessor::handleOrderDishes(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleTemporaryDish(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleWeightConfirmation(const TxtRequest& request, TxtResponse& response) {
  answerAtCashier(request, response);
}
void RequestProcessor::handleSoldOutList(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleConsumptionReceipt(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleCheckout(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleReturnDish(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleTallyMark(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleBillQuery(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleUrgeTable(const TxtRequest& request, TxtResponse& response) {
  answerAtCashier(request, response);
}
void RequestProcessor::handleUrgeDish(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleUrgeCategory(const TxtRequest& request, TxtResponse& response) {
  answerAtCashier(request, response);
}
void RequestProcessor::handleFreeTableSummary(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleFreeTablesByCategory(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleFreeStateByTable(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleBookingSummary(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
void RequestProcessor::handleBookingByTable(const TxtRequest&, TxtResponse& response) {
  refuse(response);
}
