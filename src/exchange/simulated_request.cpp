/*
 * Turns a request type code and a JSON text into the request file of simulated station 9, then
 * runs it through a step the caller supplies. writeSimulatedRequest finds the code in kMockCodes,
 * and that entry's writeAs builds a MockTxtRequest. Its constructor reads the JSON into the record
 * through readRecord and the column table of mockLayout, and commit saves the file, whose text
 * writeContent supplies: a header line, then the record's lines from writeLine.
 * runSimulatedRequest chains this with the process callback and reads the station's answer file
 * back as UTF-8 lines. Each record type has one column table, which serves reading (member names)
 * and writing (widths, flags, blanks).
 */
#include "exchange/simulated_request.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "common/json_fields.h"
#include "common/text.h"

namespace {

using Json = nlohmann::json;

// One field of a simulated request's line: the JSON member and record field
// of the same name, its width and encoder flags, and whether a blank follows.
template <class Record>
struct MockColumn {
  // The key looked up in the JSON object by readMembers; the table's order is also the order in
  // which the fields are written.
  const char* name;
  // Pointer to the record's std::string field, so one table serves both reading (record.*member =
  // text) and writing (encode(record.*member, ...)).
  std::string Record::*member;
  // Width in bytes after encoding; the encoder cuts longer text, but pads shorter text only when a
  // pad flag is set.
  int width;
  unsigned flags;
  // One blank follows the field. A last column marked true leaves a blank just before the newline.
  bool blankAfter;
};

template <class Record>
using MockLayout = std::vector<MockColumn<Record>>;

// Short names keep each table to one column per line; A combines with a pad, as in A | R, which
// converts to the ANSI code page before the cut and the pad.
constexpr unsigned R = PadSpaceRight;
constexpr unsigned Z = PadZeroLeft;
constexpr unsigned L = PadSpaceLeft;
constexpr unsigned A = ToAnsi;

// Only declared: each record written through kMockCodes has a specialization below, and a record
// without one fails to link.
template <class Record>
const MockLayout<Record>& mockLayout();

template <>
const MockLayout<LoginRequest>& mockLayout() {
  // Widths 10, 4 and 8 with two blanks give a 24-byte line:
  // {"deviceId":"PDA1","employeeId":"7","password":""} becomes "PDA1" and six blanks, a blank, "7"
  // and three blanks, a blank, then eight blanks. The line is written as plain text, unscrambled.
  static const MockLayout<LoginRequest> layout{
      {"deviceId", &LoginRequest::deviceId, 10, R, true},
      {"employeeId", &LoginRequest::employeeId, 4, R, true},
      {"password", &LoginRequest::password, 8, R, false}};
  return layout;
}

template <>
const MockLayout<OpenTableRequest>& mockLayout() {
  using T = OpenTableRequest;
  // Every column zero-pads on the left, so tableNumber "12" is written "0012" and guestCount "3"
  // is written "03"; longer text keeps its first bytes. With four blanks the line is 4+2+5+7+8+4 =
  // 30 bytes.
  static const MockLayout<T> layout{{"tableNumber", &T::tableNumber, 4, Z, true},
                                    {"guestCount", &T::guestCount, 2, Z, true},
                                    {"serverId", &T::serverId, 5, Z, true},
                                    {"factoryNumber", &T::factoryNumber, 7, Z, true},
                                    {"flowNumber", &T::flowNumber, 8, Z, false}};
  return layout;
}

template <>
const MockLayout<ChangeTableRequest>& mockLayout() {
  using T = ChangeTableRequest;
  // Table-and-bill columns are blank-padded on the right to 7, while the factory and flow numbers
  // are zero-padded on the left.
  static const MockLayout<T> layout{{"originalTableAndBill", &T::originalTableAndBill, 7, R, true},
                                    {"newTableAndBill", &T::newTableAndBill, 7, R, true},
                                    {"factoryNumber", &T::factoryNumber, 7, Z, true},
                                    {"flowNumber", &T::flowNumber, 8, Z, false}};
  return layout;
}

template <>
const MockLayout<MergeTableRequest>& mockLayout() {
  using T = MergeTableRequest;
  // Same widths and flags as ChangeTableRequest's table; the JSON must name the second field
  // "mergedTableAndBill".
  static const MockLayout<T> layout{{"originalTableAndBill", &T::originalTableAndBill, 7, R, true},
                                    {"mergedTableAndBill", &T::mergedTableAndBill, 7, R, true},
                                    {"factoryNumber", &T::factoryNumber, 7, Z, true},
                                    {"flowNumber", &T::flowNumber, 8, Z, false}};
  return layout;
}

template <>
const MockLayout<OrderDishRequest>& mockLayout() {
  using T = OrderDishRequest;
  // The order's line, written before the dish lines. remarks goes through ToAnsi, so its 17-byte
  // cut counts ANSI bytes and never splits a double-byte character. Every column, the last
  // included, is followed by a blank.
  static const MockLayout<T> layout{
      {"tableNumber", &T::tableNumber, 7, R, true},
      {"factoryNumber", &T::factoryNumber, 10, R, true},
      {"remarks", &T::remarks, 17, A | R, true},
      {"flowNumber", &T::flowNumber, 8, R, true},
      {"factoryNumberAdditional", &T::factoryNumberAdditional, 4, R, true},
      {"factoryNumberFinal", &T::factoryNumberFinal, 2, R, true}};
  return layout;
}

template <>
const MockLayout<OrderDishLine>& mockLayout() {
  using T = OrderDishLine;
  // One dish line per dishDetailList item: quantity "2" is blank-padded on the left to "   2",
  // while dishNumber "15" becomes "00015".
  static const MockLayout<T> layout{{"tableNumber", &T::tableNumber, 7, R, true},
                                    {"dishNumber", &T::dishNumber, 5, Z, true},
                                    {"quantity", &T::quantity, 4, L, true},
                                    {"preparationMethod", &T::preparationMethod, 12, A | R, true},
                                    {"setMenuId", &T::setMenuId, 2, R, true},
                                    {"callFlag", &T::callFlag, 1, R, true},
                                    {"flowNumber", &T::flowNumber, 8, Z, true},
                                    {"portions", &T::portions, 4, R, true},
                                    {"guestCount", &T::guestCount, 2, R, true}};
  return layout;
}

template <>
const MockLayout<TemporaryDishRequest>& mockLayout() {
  using T = TemporaryDishRequest;
  // dishUnit, dishName and preparationMethod are converted to ANSI first, so their widths count
  // bytes: 14 bytes of dishName hold at most 7 double-byte characters.
  static const MockLayout<T> layout{{"tableOrBillNumber", &T::tableOrBillNumber, 7, R, true},
                                    {"dishNumber", &T::dishNumber, 5, R, true},
                                    {"dishUnit", &T::dishUnit, 4, A | R, true},
                                    {"dishName", &T::dishName, 14, A | R, true},
                                    {"quantity", &T::quantity, 4, R, true},
                                    {"dishPrice", &T::dishPrice, 4, R, true},
                                    {"callFlag", &T::callFlag, 1, R, true},
                                    {"preparationMethod", &T::preparationMethod, 12, A | R, true},
                                    {"factoryNumber", &T::factoryNumber, 7, R, true},
                                    {"flowNumber", &T::flowNumber, 8, R, true}};
  return layout;
}

template <>
const MockLayout<WxReturnDishRequest>& mockLayout() {
  using T = WxReturnDishRequest;
  static const MockLayout<T> layout{{"tableOrBillNumber", &T::tableOrBillNumber, 7, R, true},
                                    {"dishNumber", &T::dishNumber, 10, R, true},
                                    {"quantity", &T::quantity, 8, R, true},
                                    {"portions", &T::portions, 4, R, true},
                                    {"returnReason", &T::returnReason, 10, R, true},
                                    {"factoryNumber", &T::factoryNumber, 7, R, true},
                                    {"flowNumber", &T::flowNumber, 8, R, true}};
  return layout;
}

template <>
const MockLayout<SpecificDishReminderRequest>& mockLayout() {
  using T = SpecificDishReminderRequest;
  static const MockLayout<T> layout{{"tableOrBillNumber", &T::tableOrBillNumber, 7, R, true},
                                    {"dishNumber", &T::dishNumber, 5, R, true},
                                    {"factoryNumber", &T::factoryNumber, 7, R, true}};
  return layout;
}

template <>
const MockLayout<TallyMarkRequest>& mockLayout() {
  using T = TallyMarkRequest;
  // Same columns as SpecificDishReminderRequest's, but this line ends without a trailing blank.
  static const MockLayout<T> layout{{"tableOrBillNumber", &T::tableOrBillNumber, 7, R, true},
                                    {"dishNumber", &T::dishNumber, 5, R, true},
                                    {"factoryNumber", &T::factoryNumber, 7, R, false}};
  return layout;
}

template <>
const MockLayout<BillingQueryRequest>& mockLayout() {
  using T = BillingQueryRequest;
  static const MockLayout<T> layout{{"tableOrBillNumber", &T::tableOrBillNumber, 7, R, true},
                                    {"factoryNumber", &T::factoryNumber, 7, R, true}};
  return layout;
}

template <>
const MockLayout<ByTableNumberFreeRequest>& mockLayout() {
  using T = ByTableNumberFreeRequest;
  static const MockLayout<T> layout{{"tableNumber", &T::tableNumber, 4, R, true},
                                    {"factoryNumber", &T::factoryNumber, 7, R, true}};
  return layout;
}

template <>
const MockLayout<FreeTableSummaryRequest>& mockLayout() {
  static const MockLayout<FreeTableSummaryRequest> layout{
      {"factoryNumber", &FreeTableSummaryRequest::factoryNumber, 7, R, false}};
  return layout;
}

template <>
const MockLayout<OutOfStockListRequest>& mockLayout() {
  static const MockLayout<OutOfStockListRequest> layout{
      {"factoryNumber", &OutOfStockListRequest::factoryNumber, 7, R, false}};
  return layout;
}

template <>
const MockLayout<WeightConfirmationRequest>& mockLayout() {
  using T = WeightConfirmationRequest;
  static const MockLayout<T> layout{{"tableOrBillNumber", &T::tableOrBillNumber, 7, R, true},
                                    {"dishNumber", &T::dishNumber, 5, R, true},
                                    {"dishFlowNumber", &T::dishFlowNumber, 10, R, true},
                                    {"weight", &T::weight, 8, R, true},
                                    {"factoryNumber", &T::factoryNumber, 7, R, true},
                                    {"flowNumber", &T::flowNumber, 8, R, false}};
  return layout;
}

template <>
const MockLayout<GiftDishRequest>& mockLayout() {
  using T = GiftDishRequest;
  static const MockLayout<T> layout{{"tableOrBillNumber", &T::tableOrBillNumber, 7, R, true},
                                    {"dishNumber", &T::dishNumber, 10, R, true},
                                    {"quantity", &T::quantity, 8, R, true},
                                    {"portions", &T::portions, 4, R, true},
                                    {"factoryNumber", &T::factoryNumber, 7, R, true},
                                    {"flowNumber", &T::flowNumber, 8, R, false}};
  return layout;
}

// A line break in a field would add lines to the request file (a sign-in
// whose device id holds CR LF reads as a sign-out); no field of a handheld's
// line holds any control character.
bool holdsControlCharacter(const std::string& text) {
  // Casting to unsigned char keeps the bytes of multi-byte UTF-8 characters (0x80 and up) from
  // matching; a tab (0x09) is rejected just like CR and LF.
  return std::any_of(text.begin(), text.end(),
                     [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// Reads the string members of `object` into the record's fields; a missing
// member leaves its field empty. Throws on a member of another type or a text
// with a control character.
template <class Record>
void readMembers(const Json& object, Record& record) {
  // A value that is not an object, such as an array or a string, fails the whole request instead
  // of giving an empty record.
  if (!object.is_object()) throw std::invalid_argument("not a JSON object");
  for (const MockColumn<Record>& column : mockLayout<Record>()) {
    // Lookup uses the column's exact name; JSON members that no column names are ignored.
    auto member = object.find(column.name);
    if (member == object.end()) continue;
    // nlohmann's get throws type_error for a number, bool, null or any other non-string, so
    // {"guestCount":3} makes the request invalid instead of writing "03".
    std::string text = member->template get<std::string>();
    if (holdsControlCharacter(text)) throw std::invalid_argument("control character in a field");
    // A field is set only after its check passes, so a later failing member leaves earlier fields
    // filled; the constructor then resets the whole record.
    record.*column.member = std::move(text);
  }
}

// Flat records read their fields straight from the top-level object.
template <class Record>
void readRecord(const Json& data, Record& record) {
  readMembers(data, record);
}

// Order fields come from "orderDetails" and dishes from "dishDetailList". Either may be missing,
// which leaves the order's fields empty or the dish list empty.
void readRecord(const Json& data, OrderDishRequest& record) {
  if (!data.is_object()) throw std::invalid_argument("not a JSON object");
  if (auto details = data.find("orderDetails"); details != data.end())
    readMembers(*details, record);
  if (auto dishes = data.find("dishDetailList"); dishes != data.end()) {
    // get_ref throws when dishDetailList is not an array, and readMembers throws for an item that
    // is not an object; dishes keep the array's order.
    for (const Json& item : dishes->get_ref<const Json::array_t&>()) {
      OrderDishLine line;
      readMembers(item, line);
      record.dishes.push_back(line);
    }
  }
}

template <class Record>
void writeLine(std::ostream& out, const ITxtEncoder& encoder, const Record& record) {
  // Fields go out in table order, each encoded to its width under its flags. The line ends with
  // '\n' alone, with no CR.
  for (const MockColumn<Record>& column : mockLayout<Record>()) {
    out << encoder.encode(record.*column.member, column.width, column.flags);
    if (column.blankAfter) out << ' ';
  }
  out << '\n';
}

template <class Record>
void writeRecord(std::ostream& out, const ITxtEncoder& encoder, const Record& record) {
  writeLine(out, encoder, record);
}

// The order's line comes first, then one line per dish; with no dishes only the order's line is
// written.
void writeRecord(std::ostream& out, const ITxtEncoder& encoder, const OrderDishRequest& record) {
  writeLine(out, encoder, record);
  for (const OrderDishLine& dish : record.dishes) writeLine(out, encoder, dish);
}

template <class Record>
bool writeAs(const std::string& typeCode, const std::string& data) {
  // Every writeAs writes to kSimulatedStation whatever the code; commit returns false without
  // writing when the JSON failed to read.
  MockTxtRequest<Record> request(kSimulatedStation, typeCode, data);
  return request.commit();
}

// The codes and their records, in the order they are looked up.
struct MockCode {
  // Compared exactly with the type code, so "dl" matches no entry.
  const char* code;
  bool (*write)(const std::string& typeCode, const std::string& data);
};

// writeSimulatedRequest scans this table from the top. Each code appears once, so the order
// changes no result.
constexpr MockCode kMockCodes[] = {
    {"DL", writeAs<LoginRequest>},
    {"KXHZ", writeAs<FreeTableSummaryRequest>},
    {"THKX", writeAs<ByTableNumberFreeRequest>},
    {"KT", writeAs<OpenTableRequest>},
    {"HT", writeAs<ChangeTableRequest>},
    {"BT", writeAs<MergeTableRequest>},
    {"DC", writeAs<OrderDishRequest>},
    {"GQLB", writeAs<OutOfStockListRequest>},
    {"CPCC", writeAs<SpecificDishReminderRequest>},
    {"GT", writeAs<TallyMarkRequest>},
    {"TC", writeAs<WxReturnDishRequest>},
    {"ZC", writeAs<GiftDishRequest>},
    {"LSC", writeAs<TemporaryDishRequest>},
    {"ZLQR", writeAs<WeightConfirmationRequest>},
    {"ZDCX", writeAs<BillingQueryRequest>},
};

}  // namespace

// The file name is built from the station number as text and widened from UTF-8 for ITxtFile.
template <class Record>
MockTxtRequest<Record>::MockTxtRequest(int station, std::string typeCode, const std::string& data)
    : ITxtFile(utf8ToWide(requestFileName(std::to_string(station)))),
      station_(station),
      type_code_(std::move(typeCode)) {
  // Every failure here ends in the catch below: a parseJson failure (rethrown with its message), a
  // type error, a non-object value or a control character.
  try {
    Json document;
    std::string error;
    if (!json_fields::parseJson(data, document, error)) throw std::invalid_argument(error);
    readRecord(document, record_);
    data_valid_ = true;
  } catch (const std::exception&) {
    // Drops fields read before the failure, so record() of an invalid request holds only default
    // values.
    record_ = Record{};
    writeLog(kLogError, L"Mock请求数据解析异常");
  }
}

template <class Record>
bool MockTxtRequest<Record>::commit() {
  // Invalid data writes no file and logs nothing here; the constructor has already logged the
  // parse failure.
  if (!data_valid_) return false;
  bool saved = save();
  if (saved) {
    writeLog(kLogSuccess, L"写入基站[%d]Mock请求文件成功，文件[%s]", station_, fileName());
  } else {
    writeLog(kLogError, L"写入基站[%d]Mock请求文件失败，文件[%s]可能被占用打开失败", station_,
             fileName());
  }
  return saved;
}

template <class Record>
void MockTxtRequest<Record>::writeContent(std::ostream& out) {
  // Header line: the type code is blank-padded to 4 and the machine number zero-padded to 3, so
  // "DL" gives "DL   001" (two pad blanks, the separator blank, then "001").
  out << encoder().encode(type_code_, 4, PadSpaceRight) << ' '
      << encoder().encode(machine_number_, 3, PadZeroLeft) << '\n';
  // Overload resolution picks the OrderDishRequest writeRecord for "DC" and the one-line template
  // for every other record.
  writeRecord(out, encoder(), record_);
}

bool writeSimulatedRequest(const std::string& typeCode, const std::string& data) {
  // Linear scan: the first entry whose code equals typeCode writes the file, and its result is
  // returned unchanged.
  for (const MockCode& entry : kMockCodes) {
    if (typeCode == entry.code) return entry.write(typeCode, data);
  }
  return false;
}

std::vector<std::string> runSimulatedRequest(const std::string& typeCode, const std::string& data,
                                             const std::function<bool(int station)>& process) {
  // Each failing step returns a one-text vector. An unknown code, JSON that cannot be read and a
  // file that cannot be written all give this same text.
  if (!writeSimulatedRequest(typeCode, data)) return {"写入mock数据到本地文件失败"};
  // process is handed station 9; when it returns false, the answer file is not read.
  if (!process(kSimulatedStation)) {
    writeLog(kLogError, L"mock执行失败");
    return {"mock执行失败"};
  }
  // Opened in binary, so the bytes reach splitTxtLines unchanged; a missing answer file gives the
  // failure text below.
  std::ifstream in(responseFilePath(kSimulatedStation), std::ios::binary);
  if (!in) return {"mock结果文件读取失败"};
  std::stringstream content;
  content << in.rdbuf();
  std::vector<std::string> result;
  // Each line is read as ANSI and converted to UTF-8, header line first, in file order.
  for (const std::string& line : splitTxtLines(content.str())) result.push_back(ansiToUtf8(line));
  return result;
}

// Member functions are defined only in this file, so each record kMockCodes can write needs its
// class instantiated here: one line per code, 15 in all.
template class MockTxtRequest<LoginRequest>;
template class MockTxtRequest<FreeTableSummaryRequest>;
template class MockTxtRequest<ByTableNumberFreeRequest>;
template class MockTxtRequest<OpenTableRequest>;
template class MockTxtRequest<ChangeTableRequest>;
template class MockTxtRequest<MergeTableRequest>;
template class MockTxtRequest<OrderDishRequest>;
template class MockTxtRequest<OutOfStockListRequest>;
template class MockTxtRequest<SpecificDishReminderRequest>;
template class MockTxtRequest<TallyMarkRequest>;
template class MockTxtRequest<WxReturnDishRequest>;
template class MockTxtRequest<GiftDishRequest>;
template class MockTxtRequest<TemporaryDishRequest>;
template class MockTxtRequest<WeightConfirmationRequest>;
template class MockTxtRequest<BillingQueryRequest>;
