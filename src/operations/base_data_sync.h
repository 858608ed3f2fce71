#ifndef TOLVANE_OPERATIONS_BASE_DATA_SYNC_H_
#define TOLVANE_OPERATIONS_BASE_DATA_SYNC_H_

#include <functional>
#include <optional>
#include <string>

#include "basedata/catalogue_cache.h"
#include "basedata/export/pending_tables.h"
#include "basedata/export/update_base_data.h"
#include "lsclient/local_server_tcp_agent.h"

// The base-data export over the local server: fetches each catalogue list,
// hands it to its export step (basedata/export) and reports a failed fetch in
// the step's message. A call counts as failed when the exchange fails or the
// answer's "success" is false.
//
// The catalogue is built aside, in a fresh cache of its own, while requests
// go on with the published one. Once every fetch is over, what was fetched
// is published whole (`publish`), the cache file saved and the catalogue
// tables written. A built-in sign-in that fails changes nothing; an
// exception out of a step leaves the published catalogue, its file and the
// catalogue tables as they were.
//
// One export at a time: the request processor serialises them.
class BaseDataSync {
 public:
  struct BuiltInAccount {
    std::string account;
    std::string password;
    std::string tokenAlias;  // the adminToken that asks for this account
  };

  // Swaps `fresh` in for the published catalogue (and the old one out into
  // `fresh`) where no request sees it half done.
  using Publish = std::function<void(CatalogueCache& fresh)>;

  // `published`: the catalogue the requests are served from; saved to its
  // file after publishing, and changed only through `publish`.
  BaseDataSync(LocalServerTcpAgent& agent, CatalogueCache& published, BuiltInAccount built_in,
               Publish publish);

  // The update driver of the control service: everything, with the messages.
  void updateBaseData(const UpdateBaseDataRequest& request, UpdateBaseDataResponse& response);
  // The button driver: tables, categories and dishes with the built-in
  // account; only a start and an end line in the log. The check messages go
  // to `messages`, for whoever shows them.
  void syncBaseData(BaseDataMessages& messages);

  // The built-in account's token, or nothing (logged).
  std::optional<std::string> signInBuiltIn();

  void exportTables(const std::string& token, BaseDataMessages& messages);
  void exportCategories(const std::string& token, BaseDataMessages& messages);
  void exportCookingMethods(const std::string& token, BaseDataMessages& messages);
  void exportDishes(const std::string& token, BaseDataMessages& messages);
  void exportReturnReasons(const std::string& token, BaseDataMessages& messages);

 private:
  // Publishes what was built, saves the cache file, writes the tables.
  void publishAndSave();

  LocalServerTcpAgent& agent_;
  CatalogueCache& published_;
  BuiltInAccount built_in_;
  Publish publish_;
  CatalogueCache fresh_;  // the catalogue being built
  PendingTables tables_;  // its tables, rendered in the order of the steps
};

#endif  // TOLVANE_OPERATIONS_BASE_DATA_SYNC_H_
