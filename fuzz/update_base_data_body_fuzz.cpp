// The body of "/updateBaseData" as the front end posts it: the route reads
// the shop's configuration, writes the shop, base-station and ordering-machine
// tables and the request file of every base station named, and answers with
// its messages. The catalogue fetches fail at once (the client is never
// started), as they do against an unreachable local server.
#include <filesystem>

#include "exchange/txt_file.h"
#include "support/control_route.h"
#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prepareFuzzProcess();
  const nlohmann::json answer = postToRoute("/updateBaseData", textOf(data, size));
  for (const char* key : {"data", "errorMsg", "success"}) {
    expect(answer.contains(key), "the answer has its three members");
  }
  // Each input starts from an empty TXT folder: the request files a body
  // creates would otherwise pile up, and change what the next input finds.
  std::error_code ignored;
  std::filesystem::remove_all(txtFolder(), ignored);
  return 0;
}
