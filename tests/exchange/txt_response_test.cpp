/*
 * Checks TxtResponse, which builds a station's answer in memory and writes it as R<n>.TXT in the
 * folder on commit. Each single line is converted to code page 936 and cut to twenty bytes without
 * padding. A multi-line row joins encoded pieces, and CarryWidth passes a piece's unused width on
 * to the next piece. content returns the exact bytes that commit writes, so most tests compare it
 * before any file exists.
 */
#include "exchange/txt_response.h"

#include <gtest/gtest.h>

#include "exchange_fixture.h"

namespace {

using Piece = TxtResponseMultiLineSubContent;

// The code and machine passed to setHeader and the header line expected from them.
struct HeaderCase {
  std::string typeCode, machine, expected;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.expected;
}

class ResponseHeader : public TxtFolderTest, public ::testing::WithParamInterface<HeaderCase> {};

// With no lines added, the content is just the header and CRLF.
TEST_P(ResponseHeader, IsCodeBlankMachine) {
  TxtResponse response(3);
  response.setHeader(GetParam().typeCode, GetParam().machine);
  EXPECT_EQ(response.content(), GetParam().expected + "\r\n");
}

// The code is padded or cut to four bytes and followed by a blank, and the machine is zero-padded
// or cut to three: "7" gives "007" and "12345" gives "123".
INSTANTIATE_TEST_SUITE_P(Cases, ResponseHeader,
                         ::testing::Values(HeaderCase{"DL  ", "7", "DL   007"},
                                           HeaderCase{"DL", "007", "DL   007"},
                                           HeaderCase{"", "", "     000"},
                                           HeaderCase{"ABCD", "001", "ABCD 001"},
                                           HeaderCase{"LONGER", "12345", "LONG 123"}));

// A single line is never padded: the 19-byte text stays 19 bytes, while the twelve characters are
// cut at 20 bytes, ten double-byte characters.
TEST_F(TxtFolderTest, ASingleLineIsConvertedAndCutNotPadded) {
  TxtResponse response(3);
  response.setHeader("DX  ", "001");
  response.addLine("不支持，请POS端操作");
  response.addLine("一二三四五六七八九十壹贰");
  response.addLine("ok");
  EXPECT_EQ(response.content(), "DX   001\r\n" + gbk("不支持，请POS端操作") + "\r\n" +
                                    gbk("一二三四五六七八九十") + "\r\nok\r\n");
  // Shows the first line really is shorter than twenty bytes, so missing padding is visible.
  EXPECT_EQ(gbk("不支持，请POS端操作").size(), 19u);
}

// An empty line and empty rows of either container type add nothing, and lineCount counts none of
// them.
TEST_F(TxtFolderTest, EmptyLinesAndRowsAddNothing) {
  TxtResponse response(3);
  response.setHeader("DL  ", "001");
  response.addLine("");
  response.addMultiLine(std::vector<Piece>{});
  response.addMultiLine(std::vector<std::shared_ptr<Piece>>{});
  EXPECT_EQ(response.lineCount(), 0u);
  EXPECT_EQ(response.content(), "DL   001\r\n");
}

// "大厅" uses 4 of its 8 bytes and carries 4, so "4" gets width 6, uses 1 and carries 5. "人台" then
// gets 4+5=9 bytes, uses 4 and pads 5 blanks, making a 14-byte row.
TEST_F(TxtFolderTest, MultiLineCarriesTheUnusedWidth) {
  TxtResponse response(3);
  response.setHeader("KXHZ", "1");
  response.addMultiLine({Piece{"大厅", 8, ToAnsi | CarryWidth}, Piece{"4", 2, CarryWidth},
                         Piece{"人台", 4, ToAnsi | PadSpaceRight}});
  EXPECT_EQ(response.content(), "KXHZ 001\r\n" + gbk("大厅4人台") + "     \r\n");
  EXPECT_EQ(gbk("大厅4人台").size(), 9u);
}

// In the first row, "12" is padded left to 4 with no carry, and "ab" in width 4 carries 2, so "c"
// gets width 3 and becomes "c  ". In the next rows, ten digits plus six double-byte characters
// make 22 bytes, cut to 20 with five characters left; width 11 also keeps five, since the sixth
// would straddle the width.
TEST_F(TxtFolderTest, MultiLineWithoutCarryAndCutToTwentyBytes) {
  TxtResponse response(3);
  response.setHeader("ZDCX", "1");
  response.addMultiLine({Piece{"12", 4, PadSpaceLeft}, Piece{"ab", 4, CarryWidth},
                         Piece{"c", 1, PadSpaceRight}});  // carry 2 -> width 3
  response.addMultiLine({Piece{"0123456789", 10, 0}, Piece{"一二三四五六", 12, ToAnsi}});
  response.addMultiLine({Piece{"0123456789", 10, 0}, Piece{"一二三四五六", 11, ToAnsi}});
  // A piece without ToAnsi is copied without conversion.
  response.addMultiLine({Piece{gbk("大"), 2, 0}});
  EXPECT_EQ(response.content(), "ZDCX 001\r\n  12abc  \r\n" + ("0123456789" + gbk("一二三四五")) +
                                    "\r\n" + ("0123456789" + gbk("一二三四五")) + "\r\n" +
                                    gbk("大") + "\r\n");
}

// fileName is a wide string; commit writes the content unchanged and logs the file name.
TEST_F(TxtFolderTest, CommitWritesTheFileByteForByteAndLogsIt) {
  TxtResponse response(3);
  EXPECT_EQ(response.fileName(), L"R3.TXT");
  response.setHeader("DX  ", "001");
  response.addLine("不支持，请POS端操作");
  ASSERT_TRUE(response.commit());
  EXPECT_EQ(readFile("R3.TXT"), "DX   001\r\n" + gbk("不支持，请POS端操作") + "\r\n");
  EXPECT_TRUE(log_.has(kLogSuccess, "写入基站[3]反馈文件成功，文件[R3.TXT]"));
}

// The old file is truncated, not overwritten from its start, so no tail of the longer answer
// remains.
TEST_F(TxtFolderTest, CommitReplacesTheOldAnswer) {
  writeFile("R4.TXT", "an older and much longer answer\r\nline\r\n");
  TxtResponse response(4);
  response.setHeader("DL  ", "2");
  ASSERT_TRUE(response.commit());
  EXPECT_EQ(readFile("R4.TXT"), "DL   002\r\n");
}

// A missing TXT folder is created, parents included, before writing.
TEST_F(TxtFolderTest, CommitCreatesTheMissingFolder) {
  std::filesystem::remove_all(folder_);
  setTxtFolder(folder_ / "deeper");
  TxtResponse response(5);
  ASSERT_TRUE(response.commit());
  EXPECT_TRUE(std::filesystem::exists(folder_ / "deeper" / "R5.TXT"));
}

// A directory at the file's path makes the open fail; commit returns false and logs an error.
TEST_F(TxtFolderTest, AFileThatCannotBeOpenedFailsTheCommit) {
  std::filesystem::create_directories(folder_ / "R6.TXT");  // in the file's way
  TxtResponse response(6);
  response.addLine("x");
  EXPECT_FALSE(response.commit());
  EXPECT_TRUE(log_.has(kLogError, "写入基站[6]反馈文件失败，文件[R6.TXT]可能被占用打开失败"));
}

// A file in the folder's path makes creating the folder fail. The e= detail is logged, then the
// same open failure as for a blocked file.
TEST_F(TxtFolderTest, AFolderThatCannotBeMadeIsLoggedAndFails) {
  writeFile("blocker", "a file where a folder should be");
  setTxtFolder(folder_ / "blocker" / "TXT");
  TxtResponse response(7);
  EXPECT_FALSE(response.commit());
  EXPECT_TRUE(log_.mentions("协议返回文件创建失败，e="));
  EXPECT_TRUE(log_.has(kLogError, "写入基站[7]反馈文件失败，文件[R7.TXT]可能被占用打开失败"));
}

}  // namespace
