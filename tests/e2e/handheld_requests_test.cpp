// station-sim's handheld commands against the proxy's own reading of the
// request records: what a person types must come out of the record as typed.

#include "handheld_requests.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "common/log.h"
#include "common/text.h"
#include "exchange/request_records.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "request_writer.h"

namespace {

// Parses a request through the proxy's own record class for its type and gives that record's
// describe() text. Types missing from the map, such as CT, give "no record", which the CancelTable
// case expects. ZDCX and ZZCC share BillingQueryRequest, so both describe the same fields.
std::string describeRequest(const TxtRequest& request) {
  // Built once on first call and only read afterwards; each entry turns the same TxtRequest into a
  // different record class.
  static const std::map<TxtRequestType, std::function<std::string(const TxtRequest&)>> records = {
      {TxtRequestDL, [](auto& r) { return recordOf<LoginRequest>(r).describe(); }},
      {TxtRequestKT, [](auto& r) { return recordOf<OpenTableRequest>(r).describe(); }},
      {TxtRequestHT, [](auto& r) { return recordOf<ChangeTableRequest>(r).describe(); }},
      {TxtRequestBT, [](auto& r) { return recordOf<MergeTableRequest>(r).describe(); }},
      {TxtRequestYDDD, [](auto& r) { return recordOf<BookingArrivalRequest>(r).describe(); }},
      {TxtRequestLSC, [](auto& r) { return recordOf<TemporaryDishRequest>(r).describe(); }},
      {TxtRequestTC, [](auto& r) { return recordOf<WxReturnDishRequest>(r).describe(); }},
      {TxtRequestZLQR, [](auto& r) { return recordOf<WeightConfirmationRequest>(r).describe(); }},
      {TxtRequestGT, [](auto& r) { return recordOf<TallyMarkRequest>(r).describe(); }},
      {TxtRequestCPCC, [](auto& r) { return recordOf<SpecificDishReminderRequest>(r).describe(); }},
      {TxtRequestCLCC, [](auto& r) { return recordOf<CategoryReminderRequest>(r).describe(); }},
      {TxtRequestZDCX, [](auto& r) { return recordOf<BillingQueryRequest>(r).describe(); }},
      {TxtRequestZZCC, [](auto& r) { return recordOf<BillingQueryRequest>(r).describe(); }},
      {TxtRequestTHKX, [](auto& r) { return recordOf<ByTableNumberFreeRequest>(r).describe(); }},
      {TxtRequestKXHZ, [](auto& r) { return recordOf<FreeTableSummaryRequest>(r).describe(); }},
      {TxtRequestGQLB, [](auto& r) { return recordOf<OutOfStockListRequest>(r).describe(); }},
  };
  auto found = records.find(request.type());
  return found == records.end() ? "no record" : found->second(request);
}

// One typed command and what it must produce: the words as typed into station-sim, the exact
// header line, and the describe() text of the record read back.
struct TypedCase {
  std::string name;
  std::vector<std::string> words;
  std::string header;
  std::string description;  // of the record the proxy reads
};

// Prints only the case name in failure messages, where gtest would otherwise dump the struct's
// bytes.
void PrintTo(const TypedCase& c, std::ostream* os) {
  *os << c.name;
}

class HandheldCommands : public ::testing::TestWithParam<TypedCase> {
 protected:
  // Runs before each test, but after handheld_ is already constructed, so it cannot change what
  // handheld_ was built with.
  void SetUp() override {
    // Fixes the ANSI code page used for the conversions, so the Chinese words in the cases give
    // the same request bytes whatever this machine's own code page is.
    setAnsiCodePage(936);
    // The installation's default offsets on both sides.
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", "/nonexistent/registry.json");
  }
  // Clears the variable again so later tests in the same process read settings as they would
  // without this suite.
  void TearDown() override { platform::setEnvironmentVariable("TOLVANE_REGISTRY", ""); }

  // Flow numbers start at 42 and go up by one for each build on this object: cases expect
  // flowNumber 00000042, and the second kt in the flow-number test gets 00000043.
  station::HandheldRequests handheld_{platform::ProxySettings{}.signInScrambleOffsets, 42};
};

// Checks the header, then feeds the same bytes the station would write into TxtRequest, so a field
// that is cut, shifted or re-encoded shows up in the description.
TEST_P(HandheldCommands, ComeOutOfTheRecordAsTyped) {
  const TypedCase& c = GetParam();
  station::HandheldRequest request;
  std::string error;
  ASSERT_TRUE(handheld_.build(c.words, request, error)) << error;
  EXPECT_EQ(request.header, c.header);
  const TxtRequest read(3, station::ansiRequestBytes(request.header, request.lines));
  EXPECT_EQ(describeRequest(read), c.description);
}

// The last argument names each instance after its case, so case names must be unique and usable as
// test names.
INSTANTIATE_TEST_SUITE_P(
    Commands, HandheldCommands,
    ::testing::Values(
        TypedCase{"Login",
                  {"login", "1", "1001", "123456"},
                  "DL   001",
                  "deviceId: 0000000001; employeeId: 1001; password: ***; "},
        TypedCase{"LoginWithALongPasswordGoesPlain",
                  {"login", "12", "1001", "12345678", "DEV0000012"},
                  "DL   012",
                  "deviceId: DEV0000012; employeeId: 1001; password: ***; "},
        TypedCase{"Logout",
                  {"logout", "001", "1001"},
                  "DL   001",
                  "deviceId: 0000000001; employeeId: 1001; password: ; "},
        TypedCase{"OpenTable",
                  {"kt", "001", "12", "4", "00011"},
                  "KT   001",
                  "tableNumber: 0012; guestCount: 4; serverId: 00011; factoryNumber: F000001; "
                  "flowNumber: 00000042; "},
        TypedCase{"FieldsByName",
                  {"kt", "001", "guestCount=6", "12", "flowNumber=00000777"},
                  "KT   001",
                  "tableNumber: 0012; guestCount: 6; serverId: ; factoryNumber: F000001; "
                  "flowNumber: 00000777; "},
        TypedCase{"SwitchTable",
                  {"ht", "001", "12", "7"},
                  "HT   001",
                  "originalTableAndBill: 0012; newTableAndBill: 0007; factoryNumber: F000001; "
                  "flowNumber: 00000042; "},
        TypedCase{"MergeTables",
                  {"bt", "001", "12", "7"},
                  "BT   001",
                  "originalTableAndBill: 0012; mergedTableAndBill: 0007; "
                  "factoryNumber: F000001; flowNumber: 00000042; "},
        TypedCase{"BookingArrived",
                  {"yddd", "001", "1", "12"},
                  "YDDD 001",
                  "arrivalMethod: 1; tableNumber: 12; factoryNumber: F000001; "
                  "flowNumber: 00000042; "},
        TypedCase{"TemporaryDish",
                  {"lsc", "001", "0012", "鱼香肉丝", "份", "28", "2", "1"},
                  "LSC  001",
                  "tableOrBillNumber: 0012; dishNumber: ; dishUnit: 份; "
                  "dishName: 鱼香肉丝; quantity: 2; dishPrice: 28; callFlag: 1; "
                  "preparationMethod: ; factoryNumber: F000001; flowNumber: ; "},
        TypedCase{
            "TemporaryDishWithRemarksAndACode",
            {"lsc", "001", "8", "酸辣土豆丝", "份", "18", "2", "0", "少辣", "dishNumber=99001"},
            "LSC  001",
            "tableOrBillNumber: 0008; dishNumber: 99001; dishUnit: 份; "
            "dishName: 酸辣土豆丝; quantity: 2; dishPrice: 18; callFlag: 0; "
            "preparationMethod: 少辣; factoryNumber: F000001; flowNumber: ; "},
        TypedCase{"ReturnDish",
                  {"tc", "001", "8", "00101", "1", "1", "01"},
                  "TC   001",
                  "tableOrBillNumber: 0008; dishNumber: 00101; quantity: 1; portions: 1; "
                  "returnReason: 01; factoryNumber: F000001; flowNumber: ; "},
        TypedCase{"Weight",
                  {"zlqr", "001", "8", "00101", "D000000007", "0.75"},
                  "ZLQR 001",
                  "tableOrBillNumber: 0008; dishNumber: 00101; dishFlowNumber: D000000007; "
                  "weight: 0.75; factoryNumber: F000001; flowNumber: 00000042; "},
        TypedCase{"TallyMark",
                  {"gt", "001", "8", "00101"},
                  "GT   001",
                  "tableOrBillNumber: 0008; dishNumber: 00101; factoryNumber: F000001; "},
        TypedCase{"UrgeDish",
                  {"cpcc", "001", "8", "00101"},
                  "CPCC 001",
                  "tableOrBillNumber: 0008; dishNumber: 00101; factoryNumber: F000001; "},
        TypedCase{"UrgeCategory",
                  {"clcc", "001", "8", "03"},
                  "CLCC 001",
                  "tableOrBillNumber: 0008; dishCategoryNumber: 03; factoryNumber: F000001; "},
        TypedCase{"BillQuery",
                  {"zdcx", "001", "8"},
                  "ZDCX 001",
                  "tableOrBillNumber: 0008; factoryNumber: F000001; "},
        TypedCase{"UrgeTable",
                  {"zzcc", "001", "8"},
                  "ZZCC 001",
                  "tableOrBillNumber: 0008; factoryNumber: F000001; "},
        TypedCase{"TableFree",
                  {"thkx", "001", "8"},
                  "THKX 001",
                  "tableNumber: 0008; factoryNumber: F000001; "},
        TypedCase{"FreeSummary", {"kxhz", "001"}, "KXHZ 001", "factoryNumber: F000001; "},
        TypedCase{"SoldOut", {"gqlb", "001"}, "GQLB 001", "factoryNumber: F000001; "},
        TypedCase{"CancelTable", {"ct", "001", "12"}, "CT   001", "no record"}),
    [](const auto& info) { return info.param.name; });

// For dc, every word after the table number and before the first dish is a remark. Each dish is
// one word of comma-separated fields, and a dish given by its number alone, like "00203", leaves
// its other fields empty. The header pads the table to 0012, but each dish keeps the 12 as typed.
// Every dish and the header share flow number 00000042, and dishCount is 2.
TEST_F(HandheldCommands, AnOrderTakesItsDishesAfterTheRemarks) {
  station::HandheldRequest request;
  std::string error;
  ASSERT_TRUE(handheld_.build({"dc", "1", "12", "不要香菜", "00101,2,微辣,01,1,1,4", "00203"},
                              request, error))
      << error;
  const TxtRequest read(3, station::ansiRequestBytes(request.header, request.lines));
  const OrderDishRequest order = recordOf<OrderDishRequest>(read);
  EXPECT_EQ(order.describe(),
            "tableNumber: 0012; factoryNumber: F000001; remarks: 不要香菜; flowNumber: 00000042; "
            "dishCount: 2; ");
  // Checked before indexing so that a short list fails here instead of reading past the end.
  ASSERT_EQ(order.dishes.size(), 2u);
  EXPECT_EQ(order.dishes[0].describe(),
            "tableNumber: 12; dishNumber: 00101; quantity: 2; preparationMethod: 微辣; "
            "setMenuId: 01; callFlag: 1; flowNumber: 00000042; portions: 1; guestCount: 4; ");
  EXPECT_EQ(order.dishes[1].describe(),
            "tableNumber: 12; dishNumber: 00203; quantity: ; preparationMethod: ; setMenuId: ; "
            "callFlag: ; flowNumber: 00000042; portions: ; guestCount: ; ");
}

// Each build takes the next flow number, and it sits from byte 22 of the first kt line. Two logins
// in a row give first lines that begin "!0" and then "!1".
TEST_F(HandheldCommands, EachRequestGetsTheNextFlowNumberAndSignInsTurnTheDigit) {
  station::HandheldRequest first, second;
  std::string error;
  ASSERT_TRUE(handheld_.build({"kt", "1", "12"}, first, error));
  ASSERT_TRUE(handheld_.build({"kt", "1", "12"}, second, error));
  EXPECT_EQ(first.lines[0].substr(22), "00000042");
  EXPECT_EQ(second.lines[0].substr(22), "00000043");

  ASSERT_TRUE(handheld_.build({"login", "1", "1001", "1234"}, first, error));
  ASSERT_TRUE(handheld_.build({"login", "1", "1001", "1234"}, second, error));
  // The length is checked first so the substr calls below read the expected layout.
  ASSERT_EQ(first.lines[0].size(), 24u);
  EXPECT_EQ(first.lines[0].substr(0, 2), "!0");
  EXPECT_EQ(second.lines[0].substr(0, 2), "!1");
}

// Each failing build sets the error text. "12345" is five bytes, one more than the four-byte
// tableNumber and employeeId columns. A kt given more values than its fields reports that. Logout
// with no handheld number, and dc with no dish after the table, are both refused.
TEST_F(HandheldCommands, RefuseWhatDoesNotFitItsColumns) {
  station::HandheldRequest request;
  std::string error;
  EXPECT_FALSE(handheld_.build({"kt", "001", "12345"}, request, error));
  EXPECT_EQ(error, "error: tableNumber '12345' is wider than 4 bytes");
  EXPECT_FALSE(handheld_.build({"kt", "001", "1", "2", "3", "4"}, request, error));
  EXPECT_EQ(error, "error: kt takes fewer values (help lists them)");
  EXPECT_FALSE(handheld_.build({"login", "001", "12345", "1"}, request, error));
  EXPECT_EQ(error, "error: employeeId '12345' is wider than 4 bytes");
  EXPECT_FALSE(handheld_.build({"logout"}, request, error));
  EXPECT_FALSE(handheld_.build({"dc", "001", "12"}, request, error));
}

}  // namespace
