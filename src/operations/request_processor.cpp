#include "operations/request_processor.h"

#include "operations/dispatch_table.h"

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
  TxtRequest request(station);
  if (request.type() == TxtRequestKJ) return true;
  TxtResponse response(station);
  response.setHeader(request.typeCode(), request.machineNumber());
  dispatch(request, response);
  return response.commit();
}

void RequestProcessor::dispatch(const TxtRequest& request, TxtResponse& response) {
  RequestHandler handler = handlerOf(request.type());
  if (!handler) {
    response.addLine(kRefusalText);
    return;
  }
  HandlerContext context = handlerContext();
  handler(context, request, response);
}
