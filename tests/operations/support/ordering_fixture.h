#ifndef TOLVANE_TESTS_OPERATIONS_SUPPORT_ORDERING_FIXTURE_H_
#define TOLVANE_TESTS_OPERATIONS_SUPPORT_ORDERING_FIXTURE_H_

#include <string>
#include <vector>

#include "support/sample_shop_fixture.h"

// One dish line as a handheld keys it.
struct KeyedDish {
  std::string code;
  std::string quantity;
  std::string methods = {};
  std::string setMenu = {};
  std::string call = {};
};

// The sample shop exported into the processor's catalogue and machine "001"
// signed in as 1001, ready to order onto table 0005, whose order the shop
// opens at start.
class OrderingTest : public SampleShopTest {
 protected:
  void SetUp() override {
    SampleShopTest::SetUp();
    UpdateBaseDataRequest request;
    request.adminToken = "fyke";
    UpdateBaseDataResponse exported;
    processor_->updateBaseData(request, exported);
    ASSERT_EQ(processor_->cache().size<ComboDishRule>(), 2u);
    signIn();
  }

  void signIn() {
    ASSERT_EQ(ask(1, "DL   001", {"0000000001 1001 1234"}), std::vector<std::string>{"1 张三"});
  }

  // The proxy ended and started again on the same folders, its answers
  // waited for `replyTimeout`: the catalogue and the flow numbers are read
  // back from their files, the sign-ins are gone.
  void restart(std::chrono::milliseconds replyTimeout = std::chrono::milliseconds(15000)) {
    processor_.reset();
    startProcessor(server_->port(), replyTimeout);
  }

  // Sends a DC request from `machine` through base station 1; its answer.
  std::vector<std::string> order(const std::string& flow, const std::vector<KeyedDish>& dishes,
                                 const std::string& remarks = "", const std::string& table = "5",
                                 const std::string& machine = "001") {
    const std::string header = "DC   " + machine;
    std::string content = header + "\r\n";
    std::string line;
    put(line, 0, table);
    put(line, 8, "F000001");
    put(line, 19, remarks);
    put(line, 37, flow);
    content += line + "\r\n";
    for (const KeyedDish& dish : dishes) {
      line.clear();
      put(line, 0, table);
      put(line, 8, dish.code);
      put(line, 14, dish.quantity);
      put(line, 19, dish.methods);
      put(line, 32, dish.setMenu);
      put(line, 35, dish.call);
      put(line, 37, flow);
      content += line + "\r\n";
    }
    writeFile("T1.TXT", content);
    EXPECT_TRUE(processor_->process(1));
    return answerLines(1, header);
  }

  // The local server's requests since `before` of them, by action.
  std::vector<std::string> actionsSince(std::size_t before) const {
    const std::vector<std::string> all = server_->receivedActions();
    return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
  }

 private:
  // Writes `value` (UTF-8) into the line at byte column `start`, in the
  // request file's code page.
  static void put(std::string& line, std::size_t start, const std::string& value) {
    const std::string bytes = gbk(value);
    if (line.size() < start) line.append(start - line.size(), ' ');
    line.replace(start, bytes.size(), bytes);
  }
};

#endif  // TOLVANE_TESTS_OPERATIONS_SUPPORT_ORDERING_FIXTURE_H_
