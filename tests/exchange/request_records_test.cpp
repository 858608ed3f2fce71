/*
 * Checks how request records are read from a TXT request. Each record type takes fixed byte
 * columns from the first data line, logs that line under its announcement when it has one, and
 * then logs its describe() text. A table of layouts drives one parameterized test, and separate
 * tests cover a header-only request, an order whose further lines become dishes, and an exception
 * inside readAnnounced. The sign-in tests build login lines with scramble, check
 * descrambleLoginLine against them, and read offsets from a registry file named through
 * TOLVANE_REGISTRY.
 */
#include "exchange/request_records.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

#include "exchange_fixture.h"
#include "platform/program.h"

namespace {

// A data line with each text (UTF-8, written in code page 936) starting at
// its byte column, blanks between.
std::string columns(const std::vector<std::pair<std::size_t, std::string>>& pieces) {
  // Each piece overwrites from its start to the end of the line, so a start inside the text so far
  // cuts off what follows, and blanks fill only up to a start beyond the end. For {{0, "12"}, {8,
  // "7"}} the line is "12", six blanks, then "7". Columns count bytes, and each Chinese character
  // takes two in code page 936.
  std::string line;
  for (const auto& [start, text] : pieces) {
    if (line.size() < start) line.append(start - line.size(), ' ');
    line.replace(start, std::string::npos, gbk(text));
  }
  return line;
}

template <class Record>
std::string describeOf(const TxtRequest& request) {
  // Fits RecordCase's std::function slot, so one test body can read any record type and compare
  // its description.
  return recordOf<Record>(request).describe();
}

struct RecordCase {
  std::string name;
  std::function<std::string(const TxtRequest&)> read;
  std::string line;  // data line 1 as the file holds it
  std::string description;
  std::string announcement;  // the start line's text before the data; empty: none
};

// gtest names a case by this instead of dumping its bytes.
void PrintTo(const RecordCase& c, std::ostream* os) {
  *os << c.name;
}

class Records : public TxtFolderTest, public ::testing::WithParamInterface<RecordCase> {
 protected:
  // The log lines written from `from` on.
  std::vector<std::pair<int, std::string>> linesSince(std::size_t from) const {
    auto all = log_.lines();
    // Clamping makes a start past the end give an empty list rather than an iterator beyond end().
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
};

TEST_P(Records, TakeTheirColumnsDescribeAndLog) {
  const RecordCase& c = GetParam();
  // The record reads only the line after the header; the third line must leave the log untouched.
  TxtRequest request(3, "ABCD 001\r\n" + c.line + "\r\nignored second line\r\n");
  const std::size_t before = log_.lines().size();
  EXPECT_EQ(c.read(request), c.description);

  std::vector<std::pair<int, std::string>> expected;
  // The announced data is the file's code page 936 bytes turned into UTF-8; records without an
  // announcement log only their description.
  if (!c.announcement.empty())
    expected.emplace_back(kLogSuccess, c.announcement + ansiToUtf8(c.line));
  expected.emplace_back(kLogSuccess, "请求参数[" + c.description + "]");
  EXPECT_EQ(linesSince(before), expected);
}

// The cases show the column rules. Table numbers other than BookingArrival's are zero-padded to
// four digits, so "12" reads as "0012" and a blank column as "0000". A line ending inside a field,
// as in OpenTableShortLine, gives that field's partial bytes and leaves later fields empty. In
// WxReturnDish, as in TemporaryDish, a number after the factory number is not read as a flow
// number.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Records,
    ::testing::Values(
        RecordCase{"OpenTable", describeOf<OpenTableRequest>, "12   4  00011 ABC1234 00000042",
                   "tableNumber: 0012; guestCount: 4; serverId: 00011; factoryNumber: ABC1234; "
                   "flowNumber: 00000042; ",
                   "开台协议解析，data="},
        RecordCase{"OpenTableShortLine", describeOf<OpenTableRequest>, "12   4  000",
                   "tableNumber: 0012; guestCount: 4; serverId: 000; factoryNumber: ; "
                   "flowNumber: ; ",
                   "开台协议解析，data="},
        RecordCase{"ChangeTable", describeOf<ChangeTableRequest>,
                   columns({{0, "12"}, {8, "7"}, {16, "F000001"}, {24, "00000042"}}),
                   "originalTableAndBill: 0012; newTableAndBill: 0007; factoryNumber: F000001; "
                   "flowNumber: 00000042; ",
                   "换台协议解析，data="},
        RecordCase{"MergeTable", describeOf<MergeTableRequest>,
                   columns({{0, "12"}, {8, "7"}, {16, "F000001"}, {24, "00000042"}}),
                   "originalTableAndBill: 0012; mergedTableAndBill: 0007; factoryNumber: F000001; "
                   "flowNumber: 00000042; ",
                   "并台协议解析，data="},
        RecordCase{"MergeTableBlankSecondTable", describeOf<MergeTableRequest>,
                   columns({{0, "12"}, {16, "F000001"}}),
                   "originalTableAndBill: 0012; mergedTableAndBill: 0000; factoryNumber: F000001; "
                   "flowNumber: ; ",
                   "并台协议解析，data="},
        RecordCase{"BookingArrival", describeOf<BookingArrivalRequest>,
                   columns({{0, "1"}, {2, "12"}, {10, "F000001"}, {18, "00000042"}}),
                   "arrivalMethod: 1; tableNumber: 12; factoryNumber: F000001; "
                   "flowNumber: 00000042; ",
                   ""},
        // Text after the factory number (column 66 on) is not a flow number.
        RecordCase{
            "TemporaryDish", describeOf<TemporaryDishRequest>,
            columns({{0, "8"},
                     {8, "99001"},
                     {14, "份"},
                     {19, "酸辣土豆丝"},
                     {34, "2"},
                     {39, "18"},
                     {44, "1"},
                     {46, "少辣"},
                     {59, "F000001"},
                     {67, "00000042"}}),
            "tableOrBillNumber: 0008; dishNumber: 99001; dishUnit: 份; dishName: 酸辣土豆丝; "
            "quantity: 2; dishPrice: 18; callFlag: 1; preparationMethod: 少辣; "
            "factoryNumber: F000001; flowNumber: ; ",
            "临时菜协议解析，data="},
        RecordCase{"WxReturnDish", describeOf<WxReturnDishRequest>,
                   columns({{0, "8"},
                            {8, "00101"},
                            {19, "1.5"},
                            {28, "1"},
                            {33, "01"},
                            {44, "F000001"},
                            {52, "00000042"}}),
                   "tableOrBillNumber: 0008; dishNumber: 00101; quantity: 1.5; portions: 1; "
                   "returnReason: 01; factoryNumber: F000001; flowNumber: ; ",
                   "退菜协议解析，data="},
        RecordCase{"WeightConfirmation", describeOf<WeightConfirmationRequest>,
                   columns({{0, "8"},
                            {8, "00101"},
                            {14, "D000000007"},
                            {25, "0.75"},
                            {34, "F000001"},
                            {42, "00000042"}}),
                   "tableOrBillNumber: 0008; dishNumber: 00101; dishFlowNumber: D000000007; "
                   "weight: 0.75; factoryNumber: F000001; flowNumber: 00000042; ",
                   ""},
        RecordCase{"SpecificDishReminder", describeOf<SpecificDishReminderRequest>,
                   columns({{0, "8"}, {8, "00101"}, {14, "F000001"}}),
                   "tableOrBillNumber: 0008; dishNumber: 00101; factoryNumber: F000001; ",
                   "按菜品催菜协议解析，data="},
        RecordCase{"TallyMark", describeOf<TallyMarkRequest>,
                   columns({{0, "8"}, {8, "00101"}, {14, "F000001"}}),
                   "tableOrBillNumber: 0008; dishNumber: 00101; factoryNumber: F000001; ", ""},
        RecordCase{"CategoryReminder", describeOf<CategoryReminderRequest>,
                   columns({{0, "8"}, {8, "03"}, {19, "F000001"}}),
                   "tableOrBillNumber: 0008; dishCategoryNumber: 03; factoryNumber: F000001; ", ""},
        RecordCase{"BillingQuery", describeOf<BillingQueryRequest>,
                   columns({{0, "8"}, {8, "F000001"}}),
                   "tableOrBillNumber: 0008; factoryNumber: F000001; ", ""},
        RecordCase{"ByTableNumberFree", describeOf<ByTableNumberFreeRequest>,
                   columns({{0, "8"}, {5, "F000001"}}),
                   "tableNumber: 0008; factoryNumber: F000001; ", ""},
        RecordCase{"FreeTableSummary", describeOf<FreeTableSummaryRequest>, " F00001 ",
                   "factoryNumber: F00001; ", ""},
        RecordCase{"OutOfStockList", describeOf<OutOfStockListRequest>, "F000001",
                   "factoryNumber: F000001; ", ""},
        RecordCase{
            "GiftDish", describeOf<GiftDishRequest>,
            columns(
                {{0, "8"}, {8, "00101"}, {19, "2"}, {28, "1"}, {33, "F000001"}, {41, "00000042"}}),
            "tableOrBillNumber: 0008; dishNumber: 00101; quantity: 2; portions: 1; "
            "factoryNumber: F000001; flowNumber: 00000042; ",
            ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(Records, WithoutDataLinesStayEmptyAndLogOnlyTheirDescription) {
  // Only a header: with no data line, fields stay empty rather than padded, an order counts no
  // dishes, and each read logs just its description.
  TxtRequest request(3, "KT   001\r\n");
  const std::size_t before = log_.lines().size();
  EXPECT_EQ(describeOf<OpenTableRequest>(request),
            "tableNumber: ; guestCount: ; serverId: ; factoryNumber: ; flowNumber: ; ");
  EXPECT_EQ(describeOf<OrderDishRequest>(request),
            "tableNumber: ; factoryNumber: ; remarks: ; flowNumber: ; dishCount: 0; ");
  EXPECT_EQ(linesSince(before).size(), 2u);
}

TEST_F(Records, AnOrderCarriesOneDishPerFurtherLineAndItsRemarksAsUtf8) {
  const std::string order =
      columns({{0, "12"}, {8, "F000000001"}, {19, "不要香菜"}, {37, "00000042"}});
  const std::string first = columns({{0, "12"},
                                     {8, "00101"},
                                     {14, "2"},
                                     {19, "微辣"},
                                     {32, "01"},
                                     {35, "1"},
                                     {37, "00000042"},
                                     {46, "1"},
                                     {51, "4"}});
  const std::string third = columns({{0, "12"}, {8, "00203"}, {14, "1"}});
  // After the order line come a full dish line, an empty line and a short dish line; each further
  // line, the empty one too, becomes a dish.
  TxtRequest request(3, "DC   001\r\n" + order + "\r\n" + first + "\r\n\r\n" + third + "\r\n");
  const std::size_t before = log_.lines().size();

  OrderDishRequest record = recordOf<OrderDishRequest>(request);
  EXPECT_EQ(record.tableNumber, "0012");
  EXPECT_EQ(record.factoryNumber, "F000000001");
  EXPECT_EQ(record.remarks, "不要香菜");
  EXPECT_EQ(record.flowNumber, "00000042");
  ASSERT_EQ(record.dishes.size(), 3u);
  const OrderDishLine& dish = record.dishes[0];
  EXPECT_EQ(dish.tableNumber, "12");  // not zero-padded in a dish line
  EXPECT_EQ(dish.dishNumber, "00101");
  EXPECT_EQ(dish.quantity, "2");
  EXPECT_EQ(dish.preparationMethod, "微辣");
  EXPECT_EQ(dish.setMenuId, "01");
  EXPECT_EQ(dish.callFlag, "1");
  EXPECT_EQ(dish.flowNumber, "00000042");
  EXPECT_EQ(dish.portions, "1");
  EXPECT_EQ(dish.guestCount, "4");
  // The empty line gives a dish with every field empty instead of being skipped.
  EXPECT_EQ(record.dishes[1].describe(),
            "tableNumber: ; dishNumber: ; quantity: ; preparationMethod: ; setMenuId: ; "
            "callFlag: ; flowNumber: ; portions: ; guestCount: ; ");
  EXPECT_EQ(record.dishes[2].dishNumber, "00203");
  EXPECT_EQ(record.dishes[2].preparationMethod, "");

  const std::string description =
      "tableNumber: 0012; factoryNumber: F000000001; remarks: 不要香菜; flowNumber: 00000042; "
      "dishCount: 3; ";
  EXPECT_EQ(record.describe(), description);
  // Each further line is announced in file order, the empty one with nothing after the prefix, and
  // the description with its dish count comes last.
  const std::vector<std::pair<int, std::string>> expected = {
      {kLogSuccess, "点菜协议解析，data=" + ansiToUtf8(order)},
      {kLogSuccess, "点菜子协议解析，data=" + ansiToUtf8(first)},
      {kLogSuccess, "点菜子协议解析，data="},
      {kLogSuccess, "点菜子协议解析，data=" + ansiToUtf8(third)},
      {kLogSuccess, "请求参数[" + description + "]"},
  };
  EXPECT_EQ(linesSince(before), expected);
}

TEST_F(Records, AnExceptionWhileReadingIsLoggedAndWhatWasReadStays) {
  // Each format has one %s: the announced data, then the exception's text.
  static constexpr ProtocolLog kLog{L"开台协议解析，data=%s", L"开台协议解析异常, e=%s"};
  const std::size_t before = log_.lines().size();
  std::string read;
  // readAnnounced logs the data, turned from code page 936 into UTF-8, before running the body; it
  // catches the length_error, logs its what() at kLogError without rethrowing, and the assignment
  // made before the throw is kept.
  readAnnounced(&kLog, gbk("12  桌"), [&] {
    read = "0012";
    throw std::length_error("field too long");
  });
  EXPECT_EQ(read, "0012");
  const std::vector<std::pair<int, std::string>> expected = {
      {kLogSuccess, "开台协议解析，data=12  桌"},
      {kLogError, "开台协议解析异常, e=field too long"}};
  EXPECT_EQ(linesSince(before), expected);
}

// The inverse of the handheld's scrambling, for the tests' own lines.
std::string scramble(const std::string& device, const std::string& employee,
                     const std::string& password, int digit, const std::vector<int>& offsets) {
  // Byte i of the 20 plain bytes is shifted up by offsets[i + digit], so with digit 9 the run uses
  // offsets[9] through offsets[28]. For a digit 0 to 9 the line is "!", the digit, 20 bytes and
  // "~~": 24 bytes.
  const std::string plain = device + employee + password;  // 10 + 4 + 6 bytes
  std::string line = "!" + std::to_string(digit);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // Converting the sum back to char keeps only its low byte.
    line.push_back(static_cast<char>(static_cast<unsigned char>(plain[i]) +
                                     offsets[i + static_cast<std::size_t>(digit)]));
  }
  return line + "~~";
}

const std::vector<int> kOffsets = {7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5,
                                   2, 3, 5, 3, 6, 0, 2, 8, 7, 4, 7, 1, 3, 5, 2,
                                   6, 6, 2, 4, 9, 7, 7, 5, 7, 2, 4, 7, 0, 9, 3};

TEST(Descrambling, UndoesTheHandheldsScramblingFromTheDigitsEntryOn) {
  for (int digit : {0, 5, 9}) {
    const std::string line = scramble("0000000042", "1001", "123456", digit, kOffsets);
    ASSERT_EQ(line.size(), 24u);
    EXPECT_EQ(descrambleLoginLine(line, kOffsets), "0000000042 1001 123456") << digit;
  }
  // Bytes wrap: an offset larger than the scrambled byte.
  std::vector<int> large(45, 200);
  // The line ends in two blanks, not "~~", and is still descrambled. With offset 200, 0x10 - 200 =
  // -184, which wraps to 72, or 0x48.
  std::string line = "!0" + std::string(20, '\x10') + "  ";
  EXPECT_EQ(descrambleLoginLine(line, large).substr(0, 3), std::string(3, '\x48'));
  // The setting may hold any int, the extremes too: still byte arithmetic.
  std::vector<int> extreme(45, std::numeric_limits<int>::min());
  extreme[1] = std::numeric_limits<int>::max();
  const std::string plain = descrambleLoginLine(line, extreme);
  EXPECT_EQ(plain[0], '\x10');  // less 2^31, a multiple of 256
  EXPECT_EQ(plain[1], '\x11');  // less 2^31 - 1
}

TEST(Descrambling, LeavesEveryOtherLineAsItIs) {
  const std::string scrambled = scramble("0000000042", "1001", "123456", 5, kOffsets);
  // Each variant breaks the shape: 23 or 25 bytes, a non-digit after "!", a first byte other than
  // "!", a plain line of the right length, the empty line.
  for (const std::string& line :
       {scrambled.substr(0, 23), scrambled + "~", "!x" + scrambled.substr(2),
        "?5" + scrambled.substr(2), std::string("0000000042 1001 123456  "), std::string()}) {
    EXPECT_EQ(descrambleLoginLine(line, kOffsets), line) << line;
  }
}

// A registry of the test's own holding the installation's offsets.
class SignIn : public TxtFolderTest {
 protected:
  // The offsets go as one comma-separated string into a JSON file beside the TXT folder, and
  // TOLVANE_REGISTRY points signInScrambleOffsets at it.
  void SetUp() override {
    TxtFolderTest::SetUp();
    registry_ = folder_.parent_path() / "registry.json";
    std::string list;
    for (int offset : kOffsets) list += (list.empty() ? "" : ",") + std::to_string(offset);
    std::ofstream(registry_) << R"({"Software\\WOW6432Node\\orvek\\tymo\\tolvane": )"
                             << R"({"signInScrambleOffsets": ")" << list << R"("}})";
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", pathToUtf8(registry_));
  }
  void TearDown() override {
    // Cleared before the base TearDown deletes the folder that holds the registry file.
    platform::setEnvironmentVariable("TOLVANE_REGISTRY", "");
    TxtFolderTest::TearDown();
  }
  std::filesystem::path registry_;
};

TEST_F(SignIn, AScrambledLineIsReadWithTheInstallationsOffsetsAndItsPasswordNeverLogged) {
  ASSERT_EQ(signInScrambleOffsets(), kOffsets);
  const std::string line = scramble("0000000042", "1001", "654321", 3, kOffsets);
  TxtRequest request(2, "DL   001\r\n" + line + "\r\n");
  LoginRequest record = recordOf<LoginRequest>(request);
  EXPECT_EQ(record.deviceId, "0000000042");
  EXPECT_EQ(record.employeeId, "1001");
  EXPECT_EQ(record.password, "654321");
  EXPECT_EQ(record.describe(), "deviceId: 0000000042; employeeId: 1001; password: ***; ");
  // The first 16 bytes are "!", the digit and the 14 scrambled device and employee bytes; the six
  // scrambled password bytes become "***" and "~~" stays.
  EXPECT_TRUE(log_.has(kLogSuccess, "登录协议解析，data=" + line.substr(0, 16) + "***~~"));
  // No log line may hold the password, whether plain or as its scrambled bytes.
  for (const auto& [level, text] : log_.lines()) {
    EXPECT_EQ(text.find("654321"), std::string::npos) << text;
    EXPECT_EQ(text.find(line.substr(16, 6)), std::string::npos) << text;
  }
}

TEST_F(SignIn, APlainLineHidesItsPasswordColumnsAndASignOutHasNoneToHide) {
  // An unscrambled line: the logged line shows "***" in place of the eight-character password and
  // keeps the text after it.
  TxtRequest signIn(2, "DL   001\r\n0000000042 1001 87654321 tail\r\n");
  LoginRequest record = recordOf<LoginRequest>(signIn);
  EXPECT_EQ(record.password, "87654321");
  EXPECT_TRUE(log_.has(kLogSuccess, "登录协议解析，data=0000000042 1001 *** tail"));
  EXPECT_TRUE(
      log_.has(kLogSuccess, "请求参数[deviceId: 0000000042; employeeId: 1001; password: ***; ]"));
  EXPECT_FALSE(log_.mentions("87654321"));

  // Blank password columns give an empty password, logged as it stands and described as "password:
  // ; " rather than masked.
  TxtRequest signOut(2, "DL   001\r\n0000000042 1001         \r\n");
  record = recordOf<LoginRequest>(signOut);
  EXPECT_EQ(record.password, "");
  EXPECT_TRUE(log_.has(kLogSuccess, "登录协议解析，data=0000000042 1001         "));
  EXPECT_TRUE(
      log_.has(kLogSuccess, "请求参数[deviceId: 0000000042; employeeId: 1001; password: ; ]"));
}

}  // namespace
