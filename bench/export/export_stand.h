#ifndef TOLVANE_BENCH_EXPORT_EXPORT_STAND_H_
#define TOLVANE_BENCH_EXPORT_EXPORT_STAND_H_

#include <filesystem>
#include <memory>
#include <string>

#include "basedata/export/update_base_data.h"
#include "local_server.h"
#include "operations/request_processor.h"

// The synthetic shop's server, a registry naming this machine as the master,
// a TXT folder and a started processor whose client goes to the server; one
// per benchmark program, made on first use.
class Stand {
 public:
  Stand();
  ~Stand();

  // The front end's update with the shop manager's token.
  UpdateBaseDataRequest request() const;

  RequestProcessor& processor() { return *processor_; }
  int port() const { return server_->port(); }
  const std::string& token() const { return token_; }
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path cacheFile() const { return folder_ / "config" / "config.json"; }

  // The processor's options (a processor made with them shares the cache file).
  RequestProcessor::Options processorOptions() const;

 private:
  std::filesystem::path folder_;
  std::unique_ptr<LocalServer> server_;
  std::unique_ptr<RequestProcessor> processor_;
  std::string token_;
};

Stand& stand();

// Stops the benchmark program with a reason; the stand cannot go on.
[[noreturn]] void failStand(const std::string& why);

#endif  // TOLVANE_BENCH_EXPORT_EXPORT_STAND_H_
