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

void RequestProcessor::updateBaseData(const UpdateBaseDataRequest& request,
                                      UpdateBaseDataResponse& response) {
  auto guard = lock();
  withClient(agent_.get(), options_.agent, [&](LocalServerTcpAgent& agent) {
    BaseDataSync(agent, cache_, builtInAccount()).updateBaseData(request, response);
  });
}

void RequestProcessor::syncBaseData() {
  auto guard = lock();
  withClient(agent_.get(), options_.agent, [&](LocalServerTcpAgent& agent) {
    BaseDataSync(agent, cache_, builtInAccount()).syncBaseData();
  });
}
