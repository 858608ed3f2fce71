/*
 * Runs one station's request cycle under the recursive lock. The request is read; KJ is only
 * recorded; any other type gets a header echoing its code and machine number, goes to its handler
 * through the dispatch table, and is committed. Each cycle then leaves a record for the console,
 * holding its type, time, duration and first answer line.
 */
#include "operations/request_processor.h"

#include "common/text.h"
#include "operations/dispatch_table.h"

namespace {

// As the log names it: "登录(DL)", or "未知(<code>)".
std::string requestTypeName(const TxtRequest& request) {
  for (const TxtRequestCode& known : txtRequestCodes()) {
    // Excluding the unknown type makes an unrecognised request always fall through to its raw
    // code.
    if (known.type == request.type() && request.type() != TxtRequestUnknown) {
      return wideToUtf8(known.displayName);
    }
  }
  return "未知(" + ansiToUtf8(request.typeCode()) + ")";
}

// The line after the header, as the handheld shows it. Found in the code
// page's bytes, where CR and LF are never part of a character, so that only
// that line is converted.
std::string firstAnswerLine(TxtResponse& response) {
  const std::string content = response.content();
  const std::size_t header_end = content.find("\r\n");
  if (header_end == std::string::npos) return "";
  const std::size_t begin = header_end + 2;
  // Without a closing CR LF, find gives npos and substr takes the rest. For "H\r\n1 OK\r\n":
  // header_end 1, begin 3, next CR LF at 7, so "1 OK".
  return ansiToUtf8(content.substr(begin, content.find("\r\n", begin) - begin));
}

}  // namespace

RequestProcessor::RequestProcessor() : RequestProcessor(Options{}) {}

RequestProcessor::RequestProcessor(Options options)
    : options_(std::move(options)),
      cache_(options_.cacheFile.empty() ? CatalogueCache() : CatalogueCache(options_.cacheFile)),
      flow_numbers_(cache_.file().parent_path() / "flow_numbers.jsonl") {}

RequestProcessor::~RequestProcessor() {
  stop();
}

bool RequestProcessor::start() {
  std::lock_guard exporting(export_mutex_);
  std::lock_guard guard(mutex_);
  // A later start reuses the existing client and only starts it again.
  if (!agent_) {
    agent_ = options_.agent ? std::make_unique<LocalServerTcpAgent>(*options_.agent)
                            : std::make_unique<LocalServerTcpAgent>();
  }
  return agent_->start();
}

void RequestProcessor::stop() {
  std::lock_guard exporting(export_mutex_);
  std::lock_guard guard(mutex_);
  if (!agent_) return;
  agent_->stop();
  agent_.reset();
}

bool RequestProcessor::process(int station) {
  std::lock_guard guard(mutex_);
  // Taken before the request is read, so durationMs covers reading, handling and writing.
  const auto began = std::chrono::steady_clock::now();
  const std::string time = localTimeNow();
  TxtRequest request(station);
  // KJ gets no response file and counts as answered.
  if (request.type() == TxtRequestKJ) {
    recordRequest(request, nullptr, true, began, time);
    return true;
  }
  TxtResponse response(station);
  response.setHeader(request.typeCode(), request.machineNumber());
  dispatch(request, response);
  // commit's result is both the record's answered flag and the return value.
  bool answered = response.commit();
  recordRequest(request, &response, answered, began, time);
  return answered;
}

// Called under mutex_, which guards the sign-ins and the client.
void RequestProcessor::recordRequest(const TxtRequest& request, TxtResponse* response,
                                     bool answered, std::chrono::steady_clock::time_point began,
                                     const std::string& time) {
  StationRequestRecord record;
  record.station = request.station();
  record.type = requestTypeName(request);
  record.machineNumber = ansiToUtf8(request.machineNumber());
  record.time = time;
  record.durationMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - began)
                          .count();
  record.answered = answered;
  if (response != nullptr) record.answer = firstAnswerLine(*response);
  activity_.recordRequest(std::move(record));
  // The table changes only at a sign-in or sign-out, simulated ones included.
  if (sign_ins_.generation() != recorded_sign_ins_) {
    activity_.recordSignIns(sign_ins_.machines());
    recorded_sign_ins_ = sign_ins_.generation();
  }
  // Refreshed after each cycle, since the request may have connected the client and changed its
  // endpoint.
  recordEndpoint();
}

void RequestProcessor::recordEndpoint() {
  if (!agent_) return;
  LocalServerTcpAgent::KnownEndpoint endpoint = agent_->knownEndpoint();
  activity_.recordEndpoint(endpoint.deviceId, endpoint.masterAddress);
}

void RequestProcessor::dispatch(const TxtRequest& request, TxtResponse& response) {
  RequestHandler handler = handlerOf(request.type());
  // A type without a handler is refused before any context is built.
  if (!handler) {
    response.addLine(kRefusalText);
    return;
  }
  HandlerContext context = handlerContext();
  handler(context, request, response);
}
