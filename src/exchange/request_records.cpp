/*
 * Builds the fixed-column tables for fifteen request records that are read from their first data
 * line. Each layout() builds its table once, as a function-local static, and returns it by
 * reference, so readColumns, describeRecord and parseFirstLine share one table per record type. A
 * record whose table names a ProtocolLog is read under that log's start and failure lines; a table
 * with nullptr reads silently. Columns between one field's end and the next field's start are
 * separators and are never read.
 */
#include "exchange/request_records.h"

// The column tables of the records made of data line 1 alone. Start and
// length are bytes of the line as the file holds it (ANSI code page).

namespace {

// Shorthand for the flag sets the tables combine: trimming alone, with zero padding, or with
// conversion.
constexpr unsigned T = FieldTrim;
constexpr unsigned TZ = FieldTrim | FieldZeroPad;
constexpr unsigned TU = FieldTrim | FieldToUtf8;

// One start and failure pair per record whose parse is announced; the other tables below hold
// nullptr.
constexpr ProtocolLog kOpenTableLog{L"开台协议解析，data=%s", L"开台协议解析异常, e=%s"};
constexpr ProtocolLog kChangeTableLog{L"换台协议解析，data=%s", L"换台协议解析异常, e=%s"};
constexpr ProtocolLog kMergeTableLog{L"并台协议解析，data=%s", L"并台协议解析异常, e=%s"};
constexpr ProtocolLog kTemporaryDishLog{L"临时菜协议解析，data=%s", L"临时菜协议解析异常, e=%s"};
constexpr ProtocolLog kReturnDishLog{L"退菜协议解析，data=%s", L"退菜协议解析异常, e=%s"};
// Used by SpecificDishReminderRequest's table.
constexpr ProtocolLog kDishReminderLog{L"按菜品催菜协议解析，data=%s",
                                       L"按菜品催菜协议解析异常, e=%s"};

}  // namespace

// Fields sit at 0-3, 5-6, 8-12, 14-20 and 22-29, each followed by one separator column, so a full
// line is 30 bytes. A shorter line leaves flowNumber short or empty rather than failing.
const RecordLayout<OpenTableRequest>& OpenTableRequest::layout() {
  using R = OpenTableRequest;
  static const RecordLayout<R> layout{&kOpenTableLog,
                                      {
                                          {"tableNumber", &R::tableNumber, 0, 4, TZ},
                                          {"guestCount", &R::guestCount, 5, 2, T},
                                          {"serverId", &R::serverId, 8, 5, T},
                                          {"factoryNumber", &R::factoryNumber, 14, 7, T},
                                          {"flowNumber", &R::flowNumber, 22, 8, T},
                                      }};
  return layout;
}

// Each table-and-bill field takes only 4 of its 8 columns: columns 4-7 and 12-15 are skipped. TZ
// applies zero padding to both of them.
const RecordLayout<ChangeTableRequest>& ChangeTableRequest::layout() {
  using R = ChangeTableRequest;
  static const RecordLayout<R> layout{
      &kChangeTableLog,
      {
          {"originalTableAndBill", &R::originalTableAndBill, 0, 4, TZ},
          {"newTableAndBill", &R::newTableAndBill, 8, 4, TZ},
          {"factoryNumber", &R::factoryNumber, 16, 7, T},
          {"flowNumber", &R::flowNumber, 24, 8, T},
      }};
  return layout;
}

// Same columns as ChangeTableRequest; only the second field's name differs.
const RecordLayout<MergeTableRequest>& MergeTableRequest::layout() {
  using R = MergeTableRequest;
  static const RecordLayout<R> layout{
      &kMergeTableLog,
      {
          {"originalTableAndBill", &R::originalTableAndBill, 0, 4, TZ},
          {"mergedTableAndBill", &R::mergedTableAndBill, 8, 4, TZ},
          {"factoryNumber", &R::factoryNumber, 16, 7, T},
          {"flowNumber", &R::flowNumber, 24, 8, T},
      }};
  return layout;
}

// A null log: this record's parse writes no start or failure line. An exception from a field still
// propagates, since readAnnounced only catches when a log is given.
const RecordLayout<BookingArrivalRequest>& BookingArrivalRequest::layout() {
  using R = BookingArrivalRequest;
  static const RecordLayout<R> layout{nullptr,
                                      {
                                          {"arrivalMethod", &R::arrivalMethod, 0, 1, T},
                                          {"tableNumber", &R::tableNumber, 2, 7, T},
                                          {"factoryNumber", &R::factoryNumber, 10, 7, T},
                                          {"flowNumber", &R::flowNumber, 18, 8, T},
                                      }};
  return layout;
}

// flowNumber is kUnread: readColumns never writes it, yet describeRecord still lists it. dishUnit,
// dishName and preparationMethod carry TU, so these text fields are converted while the number
// fields are only trimmed. The last read field ends at column 65.
const RecordLayout<TemporaryDishRequest>& TemporaryDishRequest::layout() {
  using R = TemporaryDishRequest;
  static const RecordLayout<R> layout{
      &kTemporaryDishLog,
      {
          {"tableOrBillNumber", &R::tableOrBillNumber, 0, 4, TZ},
          {"dishNumber", &R::dishNumber, 8, 5, T},
          {"dishUnit", &R::dishUnit, 14, 4, TU},
          {"dishName", &R::dishName, 19, 14, TU},
          {"quantity", &R::quantity, 34, 4, T},
          {"dishPrice", &R::dishPrice, 39, 4, T},
          {"callFlag", &R::callFlag, 44, 1, T},
          {"preparationMethod", &R::preparationMethod, 46, 12, TU},
          {"factoryNumber", &R::factoryNumber, 59, 7, T},
          {"flowNumber", &R::flowNumber, 0, 0, 0, ColumnUse::kUnread},
      }};
  return layout;
}

// dishNumber is 10 columns wide here, against 5 in TemporaryDishRequest, and returnReason is only
// trimmed. flowNumber again stays unread, and factoryNumber ends the line at columns 44-50.
const RecordLayout<WxReturnDishRequest>& WxReturnDishRequest::layout() {
  using R = WxReturnDishRequest;
  static const RecordLayout<R> layout{
      &kReturnDishLog,
      {
          {"tableOrBillNumber", &R::tableOrBillNumber, 0, 4, TZ},
          {"dishNumber", &R::dishNumber, 8, 10, T},
          {"quantity", &R::quantity, 19, 8, T},
          {"portions", &R::portions, 28, 4, T},
          {"returnReason", &R::returnReason, 33, 10, T},
          {"factoryNumber", &R::factoryNumber, 44, 7, T},
          {"flowNumber", &R::flowNumber, 0, 0, 0, ColumnUse::kUnread},
      }};
  return layout;
}

// Read silently. dishFlowNumber takes columns 14-23 and weight takes columns 25-32, and both are
// kept as trimmed text. The line ends with flowNumber at 42-49.
const RecordLayout<WeightConfirmationRequest>& WeightConfirmationRequest::layout() {
  using R = WeightConfirmationRequest;
  static const RecordLayout<R> layout{nullptr,
                                      {
                                          {"tableOrBillNumber", &R::tableOrBillNumber, 0, 4, TZ},
                                          {"dishNumber", &R::dishNumber, 8, 5, T},
                                          {"dishFlowNumber", &R::dishFlowNumber, 14, 10, T},
                                          {"weight", &R::weight, 25, 8, T},
                                          {"factoryNumber", &R::factoryNumber, 34, 7, T},
                                          {"flowNumber", &R::flowNumber, 42, 8, T},
                                      }};
  return layout;
}

// Three fields, with factoryNumber at columns 14-20, so a full line is 21 bytes.
const RecordLayout<SpecificDishReminderRequest>& SpecificDishReminderRequest::layout() {
  using R = SpecificDishReminderRequest;
  static const RecordLayout<R> layout{&kDishReminderLog,
                                      {
                                          {"tableOrBillNumber", &R::tableOrBillNumber, 0, 4, TZ},
                                          {"dishNumber", &R::dishNumber, 8, 5, T},
                                          {"factoryNumber", &R::factoryNumber, 14, 7, T},
                                      }};
  return layout;
}

// The same columns as SpecificDishReminderRequest, but with no log.
const RecordLayout<TallyMarkRequest>& TallyMarkRequest::layout() {
  using R = TallyMarkRequest;
  static const RecordLayout<R> layout{nullptr,
                                      {
                                          {"tableOrBillNumber", &R::tableOrBillNumber, 0, 4, TZ},
                                          {"dishNumber", &R::dishNumber, 8, 5, T},
                                          {"factoryNumber", &R::factoryNumber, 14, 7, T},
                                      }};
  return layout;
}

// The category number takes 10 columns (8-17), which moves factoryNumber to 19.
const RecordLayout<CategoryReminderRequest>& CategoryReminderRequest::layout() {
  using R = CategoryReminderRequest;
  static const RecordLayout<R> layout{nullptr,
                                      {
                                          {"tableOrBillNumber", &R::tableOrBillNumber, 0, 4, TZ},
                                          {"dishCategoryNumber", &R::dishCategoryNumber, 8, 10, T},
                                          {"factoryNumber", &R::factoryNumber, 19, 7, T},
                                      }};
  return layout;
}

// factoryNumber starts at 8 because the table-or-bill field keeps the 8-column slot with 4 columns
// read.
const RecordLayout<BillingQueryRequest>& BillingQueryRequest::layout() {
  using R = BillingQueryRequest;
  static const RecordLayout<R> layout{nullptr,
                                      {
                                          {"tableOrBillNumber", &R::tableOrBillNumber, 0, 4, TZ},
                                          {"factoryNumber", &R::factoryNumber, 8, 7, T},
                                      }};
  return layout;
}

// Unlike most tables, only one separator follows the 4-column table number, so factoryNumber
// starts at 5.
const RecordLayout<ByTableNumberFreeRequest>& ByTableNumberFreeRequest::layout() {
  using R = ByTableNumberFreeRequest;
  static const RecordLayout<R> layout{nullptr,
                                      {
                                          {"tableNumber", &R::tableNumber, 0, 4, TZ},
                                          {"factoryNumber", &R::factoryNumber, 5, 7, T},
                                      }};
  return layout;
}

// The whole record is its first 7 bytes.
const RecordLayout<FreeTableSummaryRequest>& FreeTableSummaryRequest::layout() {
  using R = FreeTableSummaryRequest;
  static const RecordLayout<R> layout{nullptr,
                                      {
                                          {"factoryNumber", &R::factoryNumber, 0, 7, T},
                                      }};
  return layout;
}

// Same single field as FreeTableSummaryRequest.
const RecordLayout<OutOfStockListRequest>& OutOfStockListRequest::layout() {
  using R = OutOfStockListRequest;
  static const RecordLayout<R> layout{nullptr,
                                      {
                                          {"factoryNumber", &R::factoryNumber, 0, 7, T},
                                      }};
  return layout;
}

// Through portions, the columns match WxReturnDishRequest. After that, factoryNumber sits at
// 33-39, and flowNumber is actually read at 41-48 instead of being left unread.
const RecordLayout<GiftDishRequest>& GiftDishRequest::layout() {
  using R = GiftDishRequest;
  static const RecordLayout<R> layout{nullptr,
                                      {
                                          {"tableOrBillNumber", &R::tableOrBillNumber, 0, 4, TZ},
                                          {"dishNumber", &R::dishNumber, 8, 10, T},
                                          {"quantity", &R::quantity, 19, 8, T},
                                          {"portions", &R::portions, 28, 4, T},
                                          {"factoryNumber", &R::factoryNumber, 33, 7, T},
                                          {"flowNumber", &R::flowNumber, 41, 8, T},
                                      }};
  return layout;
}
