/*
 * Checks TxtRequest, which takes a station's request file, either read by station number or given
 * as content. It splits the content into a header line and data lines. The header's first four
 * bytes are classified through the txtRequestCodes table into a request type, and three further
 * bytes give the machine number. The fixture's log capture is checked for the success and failure
 * lines written while a request is parsed. The fixture's folder holds the T<n>.TXT files that the
 * one-argument constructor reads.
 */
#include "exchange/txt_request.h"

#include <gtest/gtest.h>

#include "exchange_fixture.h"

namespace {

// The content handed to the constructor and the header and data lines it must split into.
struct SplitCase {
  std::string content;
  std::string header;
  std::vector<std::string> data;
};

// Prints the content escaped, so CR and NUL bytes stay visible in a failing case.
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.content);
}

class Splitting : public TxtFolderTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(Splitting, GivesHeaderAndDataLines) {
  const SplitCase& c = GetParam();
  // Passing the content directly tests splitting apart from any file.
  TxtRequest request(3, c.content);
  EXPECT_EQ(request.header(), c.header);
  EXPECT_EQ(request.dataLines(), c.data);
}

// Lines end at LF, with one CR just before it removed. A final line end adds no empty line, a CR
// not followed by LF stays in its line, and NUL bytes are kept, so the header is handled by length
// rather than as a C string.
INSTANTIATE_TEST_SUITE_P(
    Cases, Splitting,
    ::testing::Values(
        SplitCase{"KT   005\r\nA\r\n\r\nB", "KT   005", {"A", "", "B"}},
        SplitCase{"KT   005\r\nA\r\n", "KT   005", {"A"}},      // final LF: no empty line
        SplitCase{"KT   005\nA\nB\n", "KT   005", {"A", "B"}},  // plain LF
        SplitCase{"KT   005\r\n\r\n", "KT   005", {""}},        // one empty data line
        SplitCase{"KT   005", "KT   005", {}},                  // no line end at all
        SplitCase{"", "", {}},                                  // empty file
        SplitCase{"A\rB\r\nC\r", "A\rB", {"C\r"}},              // a lone CR stays
        SplitCase{std::string("DC\0\0 001\r\nx", 11), std::string("DC\0\0 001", 8), {"x"}}));

// A header line with the type, four-byte code and machine it must classify to.
struct ClassifyCase {
  std::string header;
  int type;
  std::string typeCode;
  std::string machine;
};

void PrintTo(const ClassifyCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.header);
}

class Classification : public TxtFolderTest, public ::testing::WithParamInterface<ClassifyCase> {};

TEST_P(Classification, GivesTypeCodeAndMachine) {
  const ClassifyCase& c = GetParam();
  // A line end is added so the header is split off as it would be in a real file.
  TxtRequest request(3, c.header + "\r\n");
  EXPECT_EQ(request.type(), c.type);
  EXPECT_EQ(request.typeCode(), c.typeCode);
  EXPECT_EQ(request.machineNumber(), c.machine);
}

// A header needs at least eight bytes: bytes 0 to 3 are the code, byte 4 is skipped and bytes 5 to
// 7 are the machine. Shorter headers give type 0 and empty strings. Unknown, lowercase or
// tab-padded codes still yield code and machine but type 0. The machine is not required to be
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Classification,
    ::testing::Values(ClassifyCase{"DC   001", 10, "DC  ", "001"},
                      ClassifyCase{"DC  01", 0, "", ""},   // 6 bytes: too short
                      ClassifyCase{"DC   01", 0, "", ""},  // 7 bytes: too short
                      ClassifyCase{"", 0, "", ""},
                      ClassifyCase{"DL  |007", 2, "DL  ", "007"},  // byte 4 is not looked at
                      ClassifyCase{"DL   007 and more", 2, "DL  ", "007"},
                      ClassifyCase{"DX   001", 31, "DX  ", "001"},
                      ClassifyCase{"ABCD 001", 0, "ABCD", "001"},
                      ClassifyCase{"dl   001", 0, "dl  ", "001"},  // case-sensitive
                      ClassifyCase{"DL   0A1", 2, "DL  ", "0A1"},
                      ClassifyCase{"DL\t  001", 0, "DL\t ", "001"},  // padding must be blanks
                      ClassifyCase{"LSC  001", 11, "LSC ", "001"},
                      ClassifyCase{"ZC   001", 0, "ZC  ", "001"},
                      ClassifyCase{"KJ   001", 1, "KJ  ", "001"}));

// Checks the table entry by entry and again by a round trip through a header. The order is the
// table's own, with DYXF (15) before DXFD (14), so it is not sorted by value.
TEST_F(TxtFolderTest, EveryCodeOfTheTableClassifiesToItsValueInTheTextsOrder) {
  const std::vector<std::pair<std::string, int>> expected = {
      {"DL  ", 2},  {"KJ  ", 1},  {"XGMM", 3},  {"KT  ", 4},  {"HT  ", 5},  {"BT  ", 6},
      {"CT  ", 7},  {"XGTT", 8},  {"YDDD", 9},  {"DC  ", 10}, {"LSC ", 11}, {"ZLQR", 12},
      {"GQLB", 13}, {"DYXF", 15}, {"DXFD", 14}, {"QQJZ", 16}, {"DYDC", 17}, {"DJZD", 18},
      {"TC  ", 19}, {"GT  ", 20}, {"ZDCX", 21}, {"ZZCC", 22}, {"CPCC", 23}, {"CLCC", 24},
      {"KXHZ", 25}, {"LBKX", 26}, {"THKX", 27}, {"YDHZ", 28}, {"THYD", 29}, {"DX  ", 31}};
  const auto& codes = txtRequestCodes();
  ASSERT_EQ(codes.size(), expected.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(codes[i].code, expected[i].first) << i;
    EXPECT_EQ(codes[i].type, expected[i].second) << i;
    // The code, one blank and "001" make an eight-byte header.
    TxtRequest request(1, expected[i].first + " 001");
    EXPECT_EQ(request.type(), expected[i].second) << expected[i].first;
  }
}

// The log shows the type's display name with the code's trailing blanks trimmed, and the machine
// read as a number: "012" logs 12, "0A1" logs 0 and " -7" logs -7.
TEST_F(TxtFolderTest, LogsTheDisplayNameAndTheMachineAsANumber) {
  TxtRequest(4, "DXFD 012\r\n");
  TxtRequest(4, "DL   0A1\r\n");
  TxtRequest(4, "QQJZ  -7\r\n");
  EXPECT_TRUE(log_.has(kLogSuccess, "解析基站[4]请求文件成功，类型[打印消费单(DXFD)]，机器号[12]"));
  EXPECT_TRUE(log_.has(kLogSuccess, "解析基站[4]请求文件成功，类型[登录(DL)]，机器号[0]"));
  EXPECT_TRUE(log_.has(kLogSuccess, "解析基站[4]请求文件成功，类型[请求结帐(QQJZ)]，机器号[-7]"));
}

// An unknown code and a short header are both logged as errors, each with its own message.
TEST_F(TxtFolderTest, LogsUnknownCodesAndShortHeaders) {
  TxtRequest(5, "ABCD 001\r\n");
  TxtRequest(5, "DC  01\r\n");
  EXPECT_TRUE(log_.has(kLogError, "解析基站[5]请求文件失败，类型[未知(ABCD)]，无法处理"));
  EXPECT_TRUE(log_.has(kLogError, "解析基站[5]请求文件失败，第一行数据长度异常，无法正常解析"));
}

// Reading by station number opens T3.TXT in the folder, logs its path in UTF-8 and leaves the file
// untouched.
TEST_F(TxtFolderTest, ReadsTheStationsFileAndLogsItsPath) {
  writeFile("T3.TXT", "DC   001\r\n" + gbk("0012   大厅") + "\r\n");
  TxtRequest request(3);
  EXPECT_EQ(request.type(), TxtRequestDC);
  ASSERT_EQ(request.dataLines().size(), 1u);
  // The name field starts at byte 7 and is 4 bytes long, two double-byte characters, which
  // FieldToUtf8 converts back to UTF-8.
  EXPECT_EQ(extractField(request.dataLines()[0], 7, 4, FieldToUtf8), "大厅");
  EXPECT_TRUE(log_.has(kLogSuccess,
                       "打开基站[3]请求文件成功，路径[" + pathToUtf8(folder_ / "T3.TXT") + "]"));
  EXPECT_EQ(readFile("T3.TXT"), "DC   001\r\n" + gbk("0012   大厅") + "\r\n");  // left as it was
}

// A missing file gives type 0 with empty code and machine, and the error names the path that was
// tried.
TEST_F(TxtFolderTest, AMissingFileIsTypeZeroAndLogged) {
  TxtRequest request(6);
  EXPECT_EQ(request.type(), TxtRequestUnknown);
  EXPECT_EQ(request.typeCode(), "");
  EXPECT_EQ(request.machineNumber(), "");
  EXPECT_TRUE(
      log_.has(kLogError, "打开基站[6]请求文件失败，路径[" + pathToUtf8(folder_ / "T6.TXT") + "]"));
}

// A directory with the file's name makes the read fail; only the start of the log line is checked.
TEST_F(TxtFolderTest, AFileThatCannotBeReadIsTypeZero) {
  std::filesystem::create_directories(folder_ / "T2.TXT");  // a folder in its place
  TxtRequest request(2);
  EXPECT_EQ(request.type(), TxtRequestUnknown);
  EXPECT_TRUE(log_.mentions("打开基站[2]请求文件失败"));
}

// A 4096-byte repeating pattern must not classify as any type. A file over 10 MiB of roughly
// 100-byte lines must be read whole, which more than 100000 data lines shows.
TEST_F(TxtFolderTest, BinaryAndHugeFilesDoNotUpsetIt) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 37) & 0xFF));
  writeFile("T1.TXT", binary);
  EXPECT_EQ(TxtRequest(1).type(), TxtRequestUnknown);

  std::string huge = "DC   001\r\n";
  const std::string line = "0012   10001    1 " + std::string(80, 'x') + "\r\n";
  while (huge.size() < 10 * 1024 * 1024) huge += line;
  writeFile("T7.TXT", huge);
  TxtRequest request(7);
  EXPECT_EQ(request.type(), TxtRequestDC);
  EXPECT_GT(request.dataLines().size(), 100000u);
}

}  // namespace
