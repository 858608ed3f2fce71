#ifndef TOLVANE_OPERATIONS_BASE_DATA_SYNC_H_
#define TOLVANE_OPERATIONS_BASE_DATA_SYNC_H_

#include <optional>
#include <string>

#include "basedata/catalogue_cache.h"
#include "basedata/export/update_base_data.h"
#include "lsclient/local_server_tcp_agent.h"

// The base-data export over the local server: fetches each catalogue list,
// hands it to its export step (basedata/export) and reports a failed fetch in
// the step's message. A call counts as failed when the exchange fails or the
// answer's "success" is false.
//
// Not thread-safe on its own: the request processor runs it under its lock.
class BaseDataSync {
 public:
  struct BuiltInAccount {
    std::string account;
    std::string password;
    std::string tokenAlias;  // the adminToken that asks for this account
  };

  BaseDataSync(LocalServerTcpAgent& agent, CatalogueCache& cache, BuiltInAccount built_in);

  // The update driver of the control service: everything, with the messages.
  void updateBaseData(const UpdateBaseDataRequest& request, UpdateBaseDataResponse& response);
  // The button driver: tables, categories and dishes with the built-in
  // account; only a start and an end line in the log.
  void syncBaseData();

  // The built-in account's token, or nothing (logged).
  std::optional<std::string> signInBuiltIn();

  void exportTables(const std::string& token, BaseDataMessages& messages);
  void exportCategories(const std::string& token, BaseDataMessages& messages);
  void exportCookingMethods(const std::string& token, BaseDataMessages& messages);
  void exportDishes(const std::string& token, BaseDataMessages& messages);
  void exportReturnReasons(const std::string& token, BaseDataMessages& messages);

 private:
  LocalServerTcpAgent& agent_;
  CatalogueCache& cache_;
  BuiltInAccount built_in_;
};

#endif  // TOLVANE_OPERATIONS_BASE_DATA_SYNC_H_
