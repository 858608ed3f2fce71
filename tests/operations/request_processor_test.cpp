/*
 * Exercises RequestProcessor::process in the fixture's TXT folder. Most tests write a station's
 * T<n>.TXT request, call process(n), then check the R<n>.TXT answer, the log or the activity
 * snapshot. The Process fixture owns one processor per test and builds the expected refusal: the
 * echoed header, then the refusal text in GBK, each line ending in CR LF. FixedAnswers reuses that
 * fixture with one parameter per request type whose answer is a single fixed line. The last tests
 * cover a response that cannot be written, station 9, the processor's lock keeping other threads
 * out, and repeated start and stop.
 */
#include "operations/request_processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>
#include <vector>

#include "exchange/exchange_fixture.h"

namespace {

class Process : public TxtFolderTest {
 protected:
  // Expected R file for a refused request, e.g. "DX   001" gives "DX   001\r\n" followed by the
  // refusal bytes and "\r\n".
  std::string refused(const std::string& header) const {
    return header + "\r\n" + gbk(kRefusalText) + "\r\n";
  }
  // Default-constructed and started only in the start/stop test; the other tests call process
  // directly.
  RequestProcessor processor_;
};

// KJ answers true but writes no R3.TXT.
TEST_F(Process, KJIsAcknowledgedWithoutTouchingTheResponseFile) {
  writeFile("T3.TXT", "KJ   001\r\n");
  EXPECT_TRUE(processor_.process(3));
  EXPECT_FALSE(exists("R3.TXT"));

  // A stale answer is written first to show that process leaves an existing response file as it
  // is, neither deleting nor rewriting it.
  writeFile("R3.TXT", "an old answer\r\n");
  EXPECT_TRUE(processor_.process(3));
  EXPECT_EQ(readFile("R3.TXT"), "an old answer\r\n");
}

// The answer echoes the header exactly as received, padding included, and codes are matched by
// case: lowercase "dc" is refused.
TEST_F(Process, DXAndUnknownCodesAreRefused) {
  writeFile("T3.TXT", "DX   001\r\nhello\r\n");
  EXPECT_TRUE(processor_.process(3));
  EXPECT_EQ(readFile("R3.TXT"), refused("DX   001"));

  writeFile("T3.TXT", "ABCD 001\r\n");
  EXPECT_TRUE(processor_.process(3));
  EXPECT_EQ(readFile("R3.TXT"), refused("ABCD 001"));

  writeFile("T3.TXT", "dc   002\r\n");
  EXPECT_TRUE(processor_.process(3));
  EXPECT_EQ(readFile("R3.TXT"), refused("dc   002"));
}

// Station 6 is processed twice, yet the snapshot keeps one record per station, in order 3, 5, 6,
// holding only the later ABCD 042 request. KJ stores an empty answer but still counts as answered;
// a refused request stores the refusal text.
TEST_F(Process, TheLastRequestOfEachStationIsKeptForTheConsole) {
  writeFile("T3.TXT", "KJ   001\r\n");
  processor_.process(3);
  writeFile("T5.TXT", "DX   007\r\nhello\r\n");
  processor_.process(5);
  writeFile("T6.TXT", "DX   008\r\n");
  processor_.process(6);
  writeFile("T6.TXT", "ABCD 042\r\n");
  processor_.process(6);

  const std::vector<StationRequestRecord> stations = processor_.activity().snapshot().stations;
  ASSERT_EQ(stations.size(), 3u);
  // Each tuple holds the station, the displayed type label, the machine number and the stored
  // answer.
  const std::tuple<int, const char*, const char*, const char*> expected[] = {
      {3, "开机(KJ)", "001", ""},
      {5, "短信息(DX)", "007", kRefusalText},
      {6, "未知(ABCD)", "042", kRefusalText}};
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const auto& [station, type, machine, answer] = expected[i];
    EXPECT_EQ(stations[i].station, station);
    EXPECT_EQ(stations[i].type, type);
    EXPECT_EQ(stations[i].machineNumber, machine);
    EXPECT_EQ(stations[i].answer, answer);
    EXPECT_TRUE(stations[i].answered);
    EXPECT_EQ(stations[i].time.size(), 19u);  // YYYY/MM/DD hh:mm:ss
  }
  // Plain requests add no sign-in and no export to the snapshot.
  EXPECT_TRUE(processor_.activity().snapshot().signIns.empty());
  EXPECT_FALSE(processor_.activity().snapshot().lastExport);
}

// When no header can be read, process still returns true and writes a header with a blank code and
// machine 000. That covers a missing file, an empty file, a header too short for the code and
// machine columns, and a directory in place of the file.
TEST_F(Process, UnreadableRequestsAreRefusedWithAnEmptyHeader) {
  EXPECT_TRUE(processor_.process(2));  // no file
  EXPECT_EQ(readFile("R2.TXT"), refused("     000"));

  writeFile("T2.TXT", "");
  EXPECT_TRUE(processor_.process(2));
  EXPECT_EQ(readFile("R2.TXT"), refused("     000"));

  writeFile("T2.TXT", "DC  01\r\n");
  EXPECT_TRUE(processor_.process(2));
  EXPECT_EQ(readFile("R2.TXT"), refused("     000"));

  // A directory named T8.TXT makes the read fail even though the path exists.
  std::filesystem::create_directories(folder_ / "T8.TXT");
  EXPECT_TRUE(processor_.process(8));
  EXPECT_EQ(readFile("R8.TXT"), refused("     000"));
}

TEST_F(Process, BinaryAndHugeRequestsAreRefused) {
  std::string binary;
  // 131 is odd, so the first 256 steps of i*131 mod 256 already hit every byte value, control and
  // high bytes included.
  for (int i = 0; i < 2048; ++i) binary.push_back(static_cast<char>((i * 131) & 0xFF));
  writeFile("T1.TXT", binary);
  EXPECT_TRUE(processor_.process(1));
  std::string answer = readFile("R1.TXT");
  // Only the tail is compared, so the test does not depend on which header is echoed for binary
  // input.
  EXPECT_EQ(answer.substr(answer.size() - 21), gbk(kRefusalText) + "\r\n");

  // A valid header followed by filler lines until the file passes 10 MiB; the refusal must still
  // echo "ABCD 001".
  std::string huge = "ABCD 001\r\n";
  while (huge.size() < 10 * 1024 * 1024) huge += std::string(100, 'z') + "\r\n";
  writeFile("T1.TXT", huge);
  EXPECT_TRUE(processor_.process(1));
  EXPECT_EQ(readFile("R1.TXT"), refused("ABCD 001"));
}

// One request type: its header, its single data line, the expected answer in UTF-8, and the logged
// description.
struct FixedCase {
  std::string header;
  std::string line;
  std::string answer;
  std::string description;  // of the record parsed first; empty: none
};

// Makes gtest name each parameter by its header instead of dumping its bytes.
void PrintTo(const FixedCase& c, std::ostream* os) {
  *os << c.header;
}

// Types the proxy leaves to the cashier: one fixed line, after the record
// (where the type has one) has been parsed into the log.
class FixedAnswers : public Process, public ::testing::WithParamInterface<FixedCase> {};

// Types that parse no record must log nothing containing the parameter marker. The others must log
// one success entry listing the fields in the expected order.
TEST_P(FixedAnswers, AreOneLine) {
  const FixedCase& c = GetParam();
  writeFile("T6.TXT", c.header + "\r\n" + c.line + "\r\n");
  EXPECT_TRUE(processor_.process(6));
  EXPECT_EQ(readFile("R6.TXT"), c.header + "\r\n" + gbk(c.answer) + "\r\n");
  if (c.description.empty()) {
    EXPECT_FALSE(log_.mentions("请求参数["));
  } else {
    EXPECT_TRUE(log_.has(kLogSuccess, "请求参数[" + c.description + "]"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, FixedAnswers,
    ::testing::Values(
        FixedCase{"XGMM 001", "1001 1234 5678", "0 暂不支持", ""},
        FixedCase{"CT   001", "0012", "请到收银机上操作！", ""},
        FixedCase{"XGTT 001", "0012", "请到收银机上操作！", ""},
        FixedCase{"YDDD 001", "1 12      F000001 00000042", "请到收银机上操作！",
                  "arrivalMethod: 1; tableNumber: 12; factoryNumber: F000001; "
                  "flowNumber: 00000042; "},
        FixedCase{"ZLQR 001", "12      00101 D000000007 0.75     F000001 00000042",
                  "请到收银机上操作！",
                  "tableOrBillNumber: 0012; dishNumber: 00101; dishFlowNumber: D000000007; "
                  "weight: 0.75; factoryNumber: F000001; flowNumber: 00000042; "},
        FixedCase{"ZZCC 001", "12      F000001", "请到收银机上操作！",
                  "tableOrBillNumber: 0012; factoryNumber: F000001; "},
        FixedCase{"CLCC 001", "12      03         F000001", "请到收银机上操作！",
                  "tableOrBillNumber: 0012; dishCategoryNumber: 03; factoryNumber: F000001; "}));

// A directory named R4.TXT makes the write fail. This is the only test where process returns
// false, and the error log names both the station and the file.
TEST_F(Process, AResponseThatCannotBeWrittenFails) {
  writeFile("T4.TXT", "DX   001\r\n");
  std::filesystem::create_directories(folder_ / "R4.TXT");
  EXPECT_FALSE(processor_.process(4));
  EXPECT_TRUE(log_.has(kLogError, "写入基站[4]反馈文件失败，文件[R4.TXT]可能被占用打开失败"));
}

// T9.TXT and R9.TXT are used the same way as for the lower station numbers.
TEST_F(Process, StationNineIsAnOrdinaryStation) {
  writeFile("T9.TXT", "ZC   001\r\n");
  EXPECT_TRUE(processor_.process(9));
  EXPECT_EQ(readFile("R9.TXT"), refused("ZC   001"));
}

// While the guard from lock() lives, the worker's process(3) must wait, so after 200 ms done is
// still false and no R3.TXT exists.
TEST_F(Process, HoldingTheLockKeepsRequestsOut) {
  writeFile("T3.TXT", "DX   001\r\n");
  std::atomic<bool> done{false};
  std::thread worker;
  {
    auto held = processor_.lock();
    worker = std::thread([&] {
      processor_.process(3);
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done);
    EXPECT_FALSE(exists("R3.TXT"));
    // The holder itself may run a request (a simulated request does).
    EXPECT_TRUE(processor_.process(3));
  }
  // Leaving the scope drops the guard and lets the worker finish; without the release, join would
  // block forever.
  worker.join();
  EXPECT_TRUE(done);
}

// A second stop after the first must neither crash nor hang.
TEST_F(Process, StartAndStopAreSafeToRepeat) {
  EXPECT_TRUE(processor_.start());
  processor_.stop();
  processor_.stop();
}

}  // namespace
