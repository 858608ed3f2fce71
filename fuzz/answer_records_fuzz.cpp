// A local server's answer text read into each answer record the client
// knows, as `request` reads it, and masked as the log shows it. A text that
// reads must write again, and what it writes must read back to the same
// text: nothing read is lost or changed on the way to the cache or the log.
#include <string>

#include "common/json_fields.h"
#include "lsclient/envelope.h"
#include "lsclient/messages/auth.h"
#include "lsclient/messages/cart_query.h"
#include "lsclient/messages/catalogue.h"
#include "lsclient/messages/login.h"
#include "lsclient/messages/master_ip.h"
#include "lsclient/messages/stock.h"
#include "lsclient/messages/table_list.h"
#include "lsclient/secret_mask.h"
#include "support/fuzz_support.h"

namespace {

template <class Answer>
void readAnswer(std::string_view text) {
  Answer answer;
  std::string error;
  if (!json_fields::fromJsonText(text, answer, error)) {
    expect(!error.empty(), "a refused answer says why");
    return;
  }
  std::string written;
  expect(json_fields::toJsonText(answer, written, error), "an answer read can be written");
  Answer again;
  expect(json_fields::fromJsonText(written, again, error), "an answer written reads back");
  std::string rewritten;
  expect(json_fields::toJsonText(again, rewritten, error) && rewritten == written,
         "an answer reads back unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prepareFuzzProcess();
  const std::string_view text = textOf(data, size);
  if (text.find("\"token\"") == std::string_view::npos &&
      text.find("\"password\"") == std::string_view::npos) {
    expect(maskSecrets(text) == text, "a text without secrets is logged as it came");
  } else {
    maskSecrets(text);
  }

  readAnswer<LSTcpResponseStatus>(text);
  readAnswer<LSTcpResponse<bool>>(text);
  readAnswer<LSTcpResponse<LoginData>>(text);
  readAnswer<LSTcpResponse<AuthVerifyResultDTO>>(text);
  readAnswer<LSTcpResponse<LSTcpMasterIpResponseDTO>>(text);
  readAnswer<LSTcpResponse<TableListDataDTO>>(text);
  readAnswer<LSTcpResponse<CookbookContentListDTO>>(text);
  readAnswer<LSTcpResponse<CookingMethodStockGroupListDTO>>(text);
  readAnswer<LSTcpResponse<DishPageDTO>>(text);
  readAnswer<LSTcpResponse<LSTcpReasonConfigList>>(text);
  readAnswer<LSTcpResponse<DishStockListDTO>>(text);
  readAnswer<LSTcpResponse<CartQueryDataDTO>>(text);
  return 0;
}
