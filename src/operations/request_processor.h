#ifndef TOLVANE_OPERATIONS_REQUEST_PROCESSOR_H_
#define TOLVANE_OPERATIONS_REQUEST_PROCESSOR_H_

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "basedata/catalogue_cache.h"
#include "basedata/export/update_base_data.h"
#include "exchange/txt_request.h"
#include "exchange/txt_response.h"
#include "lsclient/local_server_tcp_agent.h"
#include "operations/flow_number_filter.h"
#include "operations/handler_context.h"
#include "operations/processor_activity.h"
#include "operations/sign_in_table.h"

// The refusal every request type gets that the proxy does not carry out.
inline constexpr const char* kRefusalText = "不支持，请POS端操作";

// Owner of the request cycle: reads a station's request, sends it to the
// handler of its type and writes the response. It owns the local-server
// client (from start to stop), the catalogue cache (loaded at construction)
// the sign-in table of the handhelds (empty at construction) and the filter
// of recent orders' flow numbers (loaded at construction from
// flow_numbers.jsonl beside the cache file).
//
// One lock serialises every use of its state: process holds it from the read
// of the request to the write of the response, and other paths (simulated
// requests) take the same lock with lock(). The lock is recursive, so a
// caller holding it may call process. The base-data export builds its
// catalogue aside and takes this lock only to swap it in; exports are
// serialised by a lock of their own, taken before this one.
class RequestProcessor {
 public:
  struct Options {
    // The local-server client's options; nothing: from the proxy's settings.
    std::optional<LocalServerTcpAgent::Options> agent;
    // The cache file; empty: config/config.json beside the program.
    std::filesystem::path cacheFile;
  };

  RequestProcessor();
  explicit RequestProcessor(Options options);
  RequestProcessor(const RequestProcessor&) = delete;
  RequestProcessor& operator=(const RequestProcessor&) = delete;
  ~RequestProcessor();

  // Creates and starts the local-server client. True when it started. Waits
  // for an export under way; not to be called with lock() held.
  bool start();
  // Stops and deletes the local-server client; waits for a request or export
  // under way. Not to be called with lock() held.
  void stop();

  // The base-data export of the control service ("/updateBaseData") and of
  // the main window's button. Requests are served from the old catalogue
  // while one runs and from the new one once it is swapped in, never from a
  // half-filled one; two exports never interleave. Not to be called with
  // lock() held.
  void updateBaseData(const UpdateBaseDataRequest& request, UpdateBaseDataResponse& response);
  void syncBaseData();

  // What was last done, for the console; readable at any time.
  const ProcessorActivity& activity() const { return activity_; }

  // The local-server client between start and stop, else null. Use under lock().
  LocalServerTcpAgent* agent() { return agent_.get(); }
  CatalogueCache& cache() { return cache_; }
  SignInTable& signIns() { return sign_ins_; }
  FlowNumberFilter& flowNumbers() { return flow_numbers_; }

  // One request cycle for station 1..9: true for KJ and whenever the
  // response file was written, false when it could not be written.
  bool process(int station);

  [[nodiscard]] std::unique_lock<std::recursive_mutex> lock() {
    return std::unique_lock<std::recursive_mutex>(mutex_);
  }

 private:
  // What the handlers work with, for one request.
  HandlerContext handlerContext() {
    return HandlerContext{agent_.get(), cache_, sign_ins_, &flow_numbers_};
  }

  // Sends the request to the handler of its type (the dispatch table); a
  // type without a handler gets the refusal.
  void dispatch(const TxtRequest& request, TxtResponse& response);

  // Runs one export, given its BaseDataSync and its record, beside the
  // requests; the record is kept as the last export.
  template <class Run>
  void runExport(const char* source, Run run);

  // Keeps what the console shows of a request cycle that has ended.
  void recordRequest(const TxtRequest& request, TxtResponse* response, bool answered,
                     std::chrono::steady_clock::time_point began, const std::string& time);
  // Keeps the client's endpoint as the console shows it; called where the
  // client cannot change (under mutex_ or export_mutex_).
  void recordEndpoint();

  // Held by an export, and by start and stop, which change agent_; taken
  // before mutex_ when both are.
  std::mutex export_mutex_;
  std::recursive_mutex mutex_;
  Options options_;
  std::unique_ptr<LocalServerTcpAgent> agent_;
  CatalogueCache cache_;
  SignInTable sign_ins_;
  FlowNumberFilter flow_numbers_;
  ProcessorActivity activity_;
  // The sign-in table's generation that activity_ holds; under mutex_.
  std::uint64_t recorded_sign_ins_ = 0;
};

#endif  // TOLVANE_OPERATIONS_REQUEST_PROCESSOR_H_
