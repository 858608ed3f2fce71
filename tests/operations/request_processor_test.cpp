#include "operations/request_processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "exchange/exchange_fixture.h"

namespace {

class Process : public TxtFolderTest {
 protected:
  std::string refused(const std::string& header) const {
    return header + "\r\n" + gbk(kRefusalText) + "\r\n";
  }
  RequestProcessor processor_;
};

TEST_F(Process, KJIsAcknowledgedWithoutTouchingTheResponseFile) {
  writeFile("T3.TXT", "KJ   001\r\n");
  EXPECT_TRUE(processor_.process(3));
  EXPECT_FALSE(exists("R3.TXT"));

  writeFile("R3.TXT", "an old answer\r\n");
  EXPECT_TRUE(processor_.process(3));
  EXPECT_EQ(readFile("R3.TXT"), "an old answer\r\n");
}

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

TEST_F(Process, UnreadableRequestsAreRefusedWithAnEmptyHeader) {
  EXPECT_TRUE(processor_.process(2));  // no file
  EXPECT_EQ(readFile("R2.TXT"), refused("     000"));

  writeFile("T2.TXT", "");
  EXPECT_TRUE(processor_.process(2));
  EXPECT_EQ(readFile("R2.TXT"), refused("     000"));

  writeFile("T2.TXT", "DC  01\r\n");
  EXPECT_TRUE(processor_.process(2));
  EXPECT_EQ(readFile("R2.TXT"), refused("     000"));

  std::filesystem::create_directories(folder_ / "T8.TXT");
  EXPECT_TRUE(processor_.process(8));
  EXPECT_EQ(readFile("R8.TXT"), refused("     000"));
}

TEST_F(Process, BinaryAndHugeRequestsAreRefused) {
  std::string binary;
  for (int i = 0; i < 2048; ++i) binary.push_back(static_cast<char>((i * 131) & 0xFF));
  writeFile("T1.TXT", binary);
  EXPECT_TRUE(processor_.process(1));
  std::string answer = readFile("R1.TXT");
  EXPECT_EQ(answer.substr(answer.size() - 21), gbk(kRefusalText) + "\r\n");

  std::string huge = "ABCD 001\r\n";
  while (huge.size() < 10 * 1024 * 1024) huge += std::string(100, 'z') + "\r\n";
  writeFile("T1.TXT", huge);
  EXPECT_TRUE(processor_.process(1));
  EXPECT_EQ(readFile("R1.TXT"), refused("ABCD 001"));
}

// Until their issues build them, every handler row refuses like DX.
class NotBuiltYet : public Process, public ::testing::WithParamInterface<const char*> {};

TEST_P(NotBuiltYet, IsRefusedWithTheRequestsHeader) {
  const std::string header = std::string(GetParam()) + " 007";
  writeFile("T5.TXT", header + "\r\n0001 x\r\n");
  EXPECT_TRUE(processor_.process(5));
  EXPECT_EQ(readFile("R5.TXT"), refused(header));
}

INSTANTIATE_TEST_SUITE_P(Rows, NotBuiltYet,
                         ::testing::Values("DL  ", "XGMM", "KT  ", "HT  ", "BT  ", "CT  ", "XGTT",
                                           "YDDD", "DC  ", "LSC ", "ZLQR", "GQLB", "DXFD", "DYXF",
                                           "QQJZ", "DYDC", "DJZD", "TC  ", "GT  ", "ZDCX", "ZZCC",
                                           "CPCC", "CLCC", "KXHZ", "LBKX", "THKX", "YDHZ", "THYD"));

TEST_F(Process, AResponseThatCannotBeWrittenFails) {
  writeFile("T4.TXT", "DX   001\r\n");
  std::filesystem::create_directories(folder_ / "R4.TXT");
  EXPECT_FALSE(processor_.process(4));
  EXPECT_TRUE(log_.has(kLogError, "写入基站[4]反馈文件失败，文件[R4.TXT]可能被占用打开失败"));
}

TEST_F(Process, StationNineIsAnOrdinaryStation) {
  writeFile("T9.TXT", "ZC   001\r\n");
  EXPECT_TRUE(processor_.process(9));
  EXPECT_EQ(readFile("R9.TXT"), refused("ZC   001"));
}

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
  worker.join();
  EXPECT_TRUE(done);
}

TEST_F(Process, StartAndStopAreSafeToRepeat) {
  EXPECT_TRUE(processor_.start());
  processor_.stop();
  processor_.stop();
}

}  // namespace
