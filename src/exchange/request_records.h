#ifndef TOLVANE_EXCHANGE_REQUEST_RECORDS_H_
#define TOLVANE_EXCHANGE_REQUEST_RECORDS_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/log.h"
#include "exchange/request_layout.h"
#include "exchange/txt_request.h"

// The data of each request type, taken out of the fixed columns of the
// request file's data lines. Every field is UTF-8 text (numbers stay text);
// table and bill numbers are zero-padded to four digits once read. The
// columns of each record are its layout(), one table in request_records.cpp
// (login_request.cpp, order_dish_request.cpp for the two with more to do).
//
// A handler builds its record with recordOf<Record>(request), which parses
// the request's data lines and logs the record's description.

// parse and describe of a record that lives in data line 1 and has nothing
// but its columns.
template <class Record>
struct LineRecord {
  // Fills the fields from data line 1; no lines leave the record empty.
  void parse(const std::vector<std::string>& lines) {
    parseFirstLine(static_cast<Record&>(*this), lines, Record::layout());
  }
  // "name: value; " for every field in column order.
  std::string describe() const {
    return describeRecord(static_cast<const Record&>(*this), Record::layout());
  }
};

// DL. Data line 1 may arrive scrambled (see descrambleLoginLine). The
// password is never shown: the description and the logged data line carry
// "***" in its place.
struct LoginRequest : LineRecord<LoginRequest> {
  std::string deviceId;
  std::string employeeId;
  std::string password;  // empty: the machine signs out

  static const RecordLayout<LoginRequest>& layout();
  void parse(const std::vector<std::string>& lines);
};

// The 45 offsets of the installation's setting "signInScrambleOffsets".
std::vector<int> signInScrambleOffsets();

// A handheld scrambles its sign-in line to 24 bytes: "!", a digit d, then 20
// bytes each raised by offset i + d, then 2 filler bytes. This undoes it,
// giving "<10 bytes device> <4 bytes employee> <6 bytes password>" (22
// bytes). Any other line (not 24 bytes, not "!" and a digit) is returned as
// it stands. Arithmetic is on bytes, so it wraps.
std::string descrambleLoginLine(std::string_view line, std::span<const int> offsets);
std::string descrambleLoginLine(std::string_view line);  // offsets of the setting

// KT.
struct OpenTableRequest : LineRecord<OpenTableRequest> {
  std::string tableNumber;
  std::string guestCount;
  std::string serverId;
  std::string factoryNumber;
  std::string flowNumber;

  static const RecordLayout<OpenTableRequest>& layout();
};

// HT.
struct ChangeTableRequest : LineRecord<ChangeTableRequest> {
  std::string originalTableAndBill;
  std::string newTableAndBill;
  std::string factoryNumber;
  std::string flowNumber;

  static const RecordLayout<ChangeTableRequest>& layout();
};

// BT: the columns of ChangeTableRequest; the first table joins the second,
// whose order stays the main order.
struct MergeTableRequest : LineRecord<MergeTableRequest> {
  std::string originalTableAndBill;
  std::string mergedTableAndBill;
  std::string factoryNumber;
  std::string flowNumber;

  static const RecordLayout<MergeTableRequest>& layout();
};

// YDDD.
struct BookingArrivalRequest : LineRecord<BookingArrivalRequest> {
  std::string arrivalMethod;
  std::string tableNumber;
  std::string factoryNumber;
  std::string flowNumber;

  static const RecordLayout<BookingArrivalRequest>& layout();
};

// One dish of a DC request: data lines 2 and on, an empty line giving a dish
// of empty fields.
struct OrderDishLine : LineRecord<OrderDishLine> {
  std::string tableNumber;
  std::string dishNumber;
  std::string quantity;
  std::string preparationMethod;
  std::string setMenuId;
  std::string callFlag;
  std::string flowNumber;
  std::string portions;
  std::string guestCount;

  static const RecordLayout<OrderDishLine>& layout();
};

// DC: the order's line, then its dishes.
struct OrderDishRequest {
  std::string tableNumber;
  std::string factoryNumber;
  std::string remarks;
  std::string flowNumber;
  // Written by simulated requests after the columns read here; never read
  // back from a request file.
  std::string factoryNumberAdditional;
  std::string factoryNumberFinal;
  std::vector<OrderDishLine> dishes;

  static const RecordLayout<OrderDishRequest>& layout();
  void parse(const std::vector<std::string>& lines);
  // The order's fields, then "dishCount: <n>; ".
  std::string describe() const;
};

// LSC. The flow number is not in the line and stays empty.
struct TemporaryDishRequest : LineRecord<TemporaryDishRequest> {
  std::string tableOrBillNumber;
  std::string dishNumber;
  std::string dishUnit;
  std::string dishName;
  std::string quantity;
  std::string dishPrice;
  std::string callFlag;
  std::string preparationMethod;
  std::string factoryNumber;
  std::string flowNumber;

  static const RecordLayout<TemporaryDishRequest>& layout();
};

// TC. The flow number is not in the line and stays empty.
struct WxReturnDishRequest : LineRecord<WxReturnDishRequest> {
  std::string tableOrBillNumber;
  std::string dishNumber;
  std::string quantity;
  std::string portions;
  std::string returnReason;
  std::string factoryNumber;
  std::string flowNumber;

  static const RecordLayout<WxReturnDishRequest>& layout();
};

// ZLQR.
struct WeightConfirmationRequest : LineRecord<WeightConfirmationRequest> {
  std::string tableOrBillNumber;
  std::string dishNumber;
  std::string dishFlowNumber;
  std::string weight;
  std::string factoryNumber;
  std::string flowNumber;

  static const RecordLayout<WeightConfirmationRequest>& layout();
};

// CPCC.
struct SpecificDishReminderRequest : LineRecord<SpecificDishReminderRequest> {
  std::string tableOrBillNumber;
  std::string dishNumber;
  std::string factoryNumber;

  static const RecordLayout<SpecificDishReminderRequest>& layout();
};

// GT: the columns of SpecificDishReminderRequest, parsed without a log line.
struct TallyMarkRequest : LineRecord<TallyMarkRequest> {
  std::string tableOrBillNumber;
  std::string dishNumber;
  std::string factoryNumber;

  static const RecordLayout<TallyMarkRequest>& layout();
};

// CLCC.
struct CategoryReminderRequest : LineRecord<CategoryReminderRequest> {
  std::string tableOrBillNumber;
  std::string dishCategoryNumber;
  std::string factoryNumber;

  static const RecordLayout<CategoryReminderRequest>& layout();
};

// DXFD, DYXF, QQJZ, DYDC, DJZD, ZDCX, ZZCC.
struct BillingQueryRequest : LineRecord<BillingQueryRequest> {
  std::string tableOrBillNumber;
  std::string factoryNumber;

  static const RecordLayout<BillingQueryRequest>& layout();
};

// THKX, THYD.
struct ByTableNumberFreeRequest : LineRecord<ByTableNumberFreeRequest> {
  std::string tableNumber;
  std::string factoryNumber;

  static const RecordLayout<ByTableNumberFreeRequest>& layout();
};

// KXHZ.
struct FreeTableSummaryRequest : LineRecord<FreeTableSummaryRequest> {
  std::string factoryNumber;

  static const RecordLayout<FreeTableSummaryRequest>& layout();
};

// GQLB: the columns of FreeTableSummaryRequest.
struct OutOfStockListRequest : LineRecord<OutOfStockListRequest> {
  std::string factoryNumber;

  static const RecordLayout<OutOfStockListRequest>& layout();
};

// Written only by simulated requests ("ZC"), which no request type reads; its
// columns are those the simulated request writes.
struct GiftDishRequest : LineRecord<GiftDishRequest> {
  std::string tableOrBillNumber;
  std::string dishNumber;
  std::string quantity;
  std::string portions;
  std::string factoryNumber;
  std::string flowNumber;

  static const RecordLayout<GiftDishRequest>& layout();
};

// The record of `request`: parsed from its data lines, then its description
// logged as "请求参数[...]".
template <class Record>
Record recordOf(const TxtRequest& request) {
  Record record;
  record.parse(request.dataLines());
  writeLog(kLogSuccess, L"请求参数[%s]", record.describe());
  return record;
}

#endif  // TOLVANE_EXCHANGE_REQUEST_RECORDS_H_
