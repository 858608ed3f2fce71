// A request file as the station software leaves it in TXT/T<n>.TXT, taken
// apart as the request cycle takes it: split and classified, then read into
// every request record (the sign-in line descrambled first), each described
// in the log.
#include "exchange/request_records.h"
#include "exchange/txt_request.h"
#include "support/fuzz_support.h"

namespace {

// Table and bill numbers are zero-padded to their four columns, or empty
// when the line ends before them.
void expectPadded(const std::string& number) {
  expect(number.empty() || number.size() == 4, "a table number is 4 bytes or empty");
}

template <class Record>
Record readAs(const TxtRequest& request) {
  return recordOf<Record>(request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prepareFuzzProcess();
  const TxtRequest request(1, textOf(data, size));
  expect(request.type() == (request.typeCode().empty() ? TxtRequestUnknown
                                                       : classifyTypeCode(request.typeCode())),
         "the type is that of the header's code");

  readAs<LoginRequest>(request);
  expectPadded(readAs<OpenTableRequest>(request).tableNumber);
  expectPadded(readAs<ChangeTableRequest>(request).newTableAndBill);
  expectPadded(readAs<MergeTableRequest>(request).mergedTableAndBill);
  readAs<BookingArrivalRequest>(request);
  const OrderDishRequest order = readAs<OrderDishRequest>(request);
  const std::size_t lines = request.dataLines().size();
  expect(order.dishes.size() == (lines > 1 ? lines - 1 : 0), "one dish per further line");
  expectPadded(readAs<TemporaryDishRequest>(request).tableOrBillNumber);
  readAs<WxReturnDishRequest>(request);
  readAs<WeightConfirmationRequest>(request);
  readAs<OutOfStockListRequest>(request);
  readAs<FreeTableSummaryRequest>(request);
  readAs<ByTableNumberFreeRequest>(request);
  readAs<BillingQueryRequest>(request);
  readAs<TallyMarkRequest>(request);
  readAs<SpecificDishReminderRequest>(request);
  readAs<CategoryReminderRequest>(request);
  readAs<GiftDishRequest>(request);

  if (!request.dataLines().empty()) {
    const std::string plain = descrambleLoginLine(request.dataLines().front());
    expect(plain.size() == 22 || plain == request.dataLines().front(),
           "a sign-in line is descrambled to 22 bytes or left as it is");
  }
  return 0;
}
