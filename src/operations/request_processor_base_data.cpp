#include "operations/base_data_sync.h"
#include "operations/request_processor.h"
#include "platform/settings.h"

namespace {

BaseDataSync::BuiltInAccount builtInAccount() {
  platform::ProxySettings settings = platform::readProxySettings();
  return {settings.builtInAccount, settings.builtInPassword, settings.builtInTokenAlias};
}

// Runs `work` with the started client, or with one that was never started
// (every fetch then fails and is reported as such) between stop and start.
template <class Work>
void withClient(LocalServerTcpAgent* agent,
                const std::optional<LocalServerTcpAgent::Options>& options, Work work) {
  if (agent) return work(*agent);
  LocalServerTcpAgent idle(options ? *options : LocalServerTcpAgent::Options::fromSettings());
  work(idle);
}

}  // namespace

// Exports run one at a time, beside the requests: start and stop, the only
// ones to change the client, wait for the export, so it needs no request
// lock until it swaps the new catalogue in.
template <class Run>
void RequestProcessor::runExport(const char* source, Run run) {
  std::lock_guard exporting(export_mutex_);
  ExportRecord record;
  record.source = source;
  auto keep = [&] {
    record.time = localTimeNow();
    activity_.recordExport(std::move(record));
  };
  try {
    withClient(agent_.get(), options_.agent, [&](LocalServerTcpAgent& client) {
      BaseDataSync sync(client, cache_, builtInAccount(), [&](CatalogueCache& fresh) {
        auto guard = lock();
        cache_.swapContents(fresh);
        record.completed = true;
      });
      run(sync, record);
    });
  } catch (...) {
    record.errorMsg = "导出异常";
    keep();
    throw;
  }
  keep();
  recordEndpoint();
}

void RequestProcessor::updateBaseData(const UpdateBaseDataRequest& request,
                                      UpdateBaseDataResponse& response) {
  runExport("控制服务", [&](BaseDataSync& sync, ExportRecord& record) {
    sync.updateBaseData(request, response);
    record.errorMsg = response.errorMsg;
    record.messages = response.data;
  });
}

void RequestProcessor::syncBaseData() {
  runExport("按钮",
            [](BaseDataSync& sync, ExportRecord& record) { sync.syncBaseData(record.messages); });
}
