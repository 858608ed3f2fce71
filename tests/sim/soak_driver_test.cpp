// The soak driver's judgements: what it holds the proxy's answers, the local
// server's orders and the proxy's resources against.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "answer_texts.h"
#include "lsclient/actions.h"
#include "order_check.h"
#include "process_watch.h"
#include "shop_codes.h"

namespace {

using soak::FlowAnswers;
using testing::HasSubstr;

// Builds what the server records for an add-and-order. The flow number sits in a note "#<flow>"
// after a cooking-method note, which is where flowOfNotes looks for it. fault names the fault the
// server acted under, empty for none.
Placement placed(const std::string& flow, const std::string& fault = "") {
  Placement placement;
  placement.action = ls_action::kDinnerAddItemAndOrder;
  placement.orderId = "ORD000009";
  placement.tableId = "T0001";
  placement.notes = {"多辣", "#" + flow};
  placement.items = 2;
  placement.fault = fault;
  return placement;
}

// A placement made through the plain order action. It has no flow number, so checkOrders can count
// it only against temporaryAccepted.
Placement temporaryDish(const std::string& fault = "") {
  Placement placement;
  placement.action = ls_action::kDinnerOrder;
  placement.fault = fault;
  return placement;
}

// One case: the answers per flow number, the placements the server holds, how many temporary
// dishes were answered as accepted, and the single problem expected.
struct OrderCase {
  std::string name;
  std::map<std::string, FlowAnswers> answers;
  std::vector<Placement> placements;
  int temporaryAccepted = 0;
  std::string problem;  // a text the one problem holds; empty: none
};

void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.name;
}

class OrdersAgainstTheServer : public testing::TestWithParam<OrderCase> {};

TEST_P(OrdersAgainstTheServer, FindDoubledLostAndUnexplainedOrders) {
  const OrderCase& c = GetParam();
  // checkOrders sets each flow's answers against the placements carrying its number. It reports
  // doubled, lost and unexplained orders as texts in problems.
  const soak::OrderCheck check = soak::checkOrders(c.answers, c.placements, c.temporaryAccepted);
  if (c.problem.empty()) {
    EXPECT_THAT(check.problems, testing::IsEmpty());
  } else {
    // A case that expects a problem expects exactly one, so a second, unexpected finding also
    // fails the test.
    ASSERT_EQ(check.problems.size(), 1u) << testing::PrintToString(check.problems);
    EXPECT_THAT(check.problems.front(), HasSubstr(c.problem));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrdersAgainstTheServer,
    testing::Values(
        OrderCase{"AcceptedAndPlacedOnce", {{"10000001", {1, 0, 0}}}, {placed("10000001")}, 0, ""},
        OrderCase{"RefusedAndNotPlaced", {{"10000001", {0, 0, 2}}}, {}, 0, ""},
        // The proxy could not know: the server acted and withheld its answer.
        OrderCase{"PlacedWithTheAnswerWithheldAndTheRepeatRefused",
                  {{"10000001", {0, 1, 1}}},
                  {placed("10000001", "actSilent")},
                  0,
                  ""},
        OrderCase{"RepeatAcceptedAfterAWithheldAnswer",
                  {{"10000001", {1, 0, 1}}},
                  {placed("10000001", "actClose"), placed("10000001")},
                  0,
                  "placed 2 times (doubled)"},
        OrderCase{"AcceptedTwice",
                  {{"10000001", {2, 0, 0}}},
                  {placed("10000001")},
                  0,
                  "answered as placed 2 times"},
        OrderCase{"AcceptedButNeverPlaced", {{"10000001", {1, 0, 0}}}, {}, 0, "(lost)"},
        OrderCase{"PlacedButAnsweredAsFailed",
                  {{"10000001", {0, 0, 1}}},
                  {placed("10000001", "late")},
                  0,
                  "placed but answered as failed (fault late)"},
        OrderCase{"AcceptedThoughTheAnswerWasWithheld",
                  {{"10000001", {1, 0, 0}}},
                  {placed("10000001", "actClose")},
                  0,
                  "accepted though the server withheld its answer"},
        OrderCase{"PlacedByNoOrderOfTheSoak", {}, {placed("99999999")}, 0, "placed by no order"},
        OrderCase{"TemporaryDishesCountedWithTheirWithheldAnswers",
                  {},
                  {temporaryDish(), temporaryDish("actClose")},
                  1,
                  ""},
        OrderCase{"ATemporaryDishPlacedButNotAccepted",
                  {},
                  {temporaryDish(), temporaryDish()},
                  1,
                  "temporary dishes: 2 placed"}));

TEST(OrdersAgainstTheServerFigures, CountWhatWasExplained) {
  // Three flows, with two placements. Only 10000001 was answered as accepted. 10000002 was placed
  // under actSilent with no acceptance, so it is counted as placed but unanswered, and that count
  // is filed under its fault. 10000003 was never placed.
  const soak::OrderCheck check =
      soak::checkOrders({{"10000001", {1, 1, 0}}, {"10000002", {0, 1, 1}}, {"10000003", {0, 0, 1}}},
                        {placed("10000001"), placed("10000002", "actSilent")}, 0);
  EXPECT_TRUE(check.problems.empty());
  EXPECT_EQ(check.flows, 3);
  EXPECT_EQ(check.accepted, 1);
  EXPECT_EQ(check.placed, 2);
  EXPECT_EQ(check.repeatsRefused, 2);
  EXPECT_EQ(check.placedUnanswered, 1);
  EXPECT_EQ(check.unansweredByFault, (std::map<std::string, int>{{"actSilent", 1}}));
}

TEST(OrderNotes, CarryTheFlowNumberAfterCookingMethods) {
  // A note "#" followed by an eight-digit number gives the flow, with trailing blanks dropped. A
  // note without "#", or with only four digits after it, gives none.
  EXPECT_EQ(soak::flowOfNotes({"多辣", "#12345678"}), "12345678");
  EXPECT_EQ(soak::flowOfNotes({"#12345678  "}), "12345678");
  EXPECT_EQ(soak::flowOfNotes({"自带酒"}), "");
  EXPECT_EQ(soak::flowOfNotes({"#1234"}), "");
}

soak::PlannedRequest request(const std::string& code, const std::string& table = "") {
  soak::PlannedRequest planned;
  planned.code = code;
  // The header is built from the code and the number "101", which the answers below must repeat.
  planned.header = soak::headerOf(code, "101");
  planned.table = table;
  return planned;
}

TEST(Answers, MustBeTheRequestsOwn) {
  using Lines = std::vector<std::string>;
  // A table query needs an answer whose first line is its own header and whose table is the one
  // asked for. A switch-on (KJ) must get no answer file at all.
  EXPECT_THAT(soak::answerProblems(request("ZDCX", "0005"),
                                   Lines{"ZDCX 101", "0005 账单：", "总计1道菜 32.00元"}),
              testing::IsEmpty());
  EXPECT_THAT(soak::answerProblems(request("KJ"), std::nullopt), testing::IsEmpty());

  // Each wrong answer must produce exactly one problem holding its text: a missing file, another
  // header, another table, or a line wider than the screen.
  const std::vector<std::pair<std::optional<Lines>, std::string>> wrong = {
      {std::nullopt, "no answer file"},
      {Lines{"ZDCX 102", "0005 账单："}, "answered under the header \"ZDCX 102\""},
      {Lines{"DC   101", "点菜成功！"}, "answered under the header"},
      {Lines{"ZDCX 101", "0006 账单："}, "answer for table 0006 to a request for table 0005"},
      {Lines{"ZDCX 101", "0005 账单：", "宫保鸡丁宫保鸡丁宫保鸡丁"}, "wider than the screen"},
  };
  for (const auto& [answer, problem] : wrong) {
    const std::vector<std::string> problems = soak::answerProblems(request("ZDCX", "0005"), answer);
    ASSERT_EQ(problems.size(), 1u) << problem;
    EXPECT_THAT(problems.front(), HasSubstr(problem));
  }
  EXPECT_THAT(soak::answerProblems(request("KJ"), Lines{"KJ   101"}),
              testing::ElementsAre(HasSubstr("a switch-on got an answer file")));
}

TEST(Answers, NameTheirTableInTheProxysWords) {
  // Four digits directly or after a blank before "台", or before " 餐台", name a table. Digits
  // followed by other words do not.
  EXPECT_EQ(soak::tableNamedBy("1003 台开台正常！"), "1003");
  EXPECT_EQ(soak::tableNamedBy("0005 餐台目前状态："), "0005");
  EXPECT_EQ(soak::tableNamedBy("0005台"), "0005");
  EXPECT_EQ(soak::tableNamedBy("0001 大厅 大厅1号"), std::nullopt);
  EXPECT_EQ(soak::tableNamedBy("点菜成功！"), std::nullopt);
}

// Sixty samples, the index serving as time. Memory wanders around 40000 KiB by up to 600, with 8
// threads and 20 to 23 open files. From sample 40 on, the given growth is added to each figure.
std::vector<soak::ProcessSample> samples(long long rssGrowthKiB, int threadGrowth,
                                         int filesGrowth) {
  std::vector<soak::ProcessSample> all;
  for (int i = 0; i < 60; ++i) {
    const bool late = i >= 40;
    // Wandering a little, as a process that leaks nothing does.
    all.push_back({static_cast<double>(i), 40000 + (i % 3) * 300 + (late ? rssGrowthKiB : 0),
                   8 + (late ? threadGrowth : 0), 20 + i % 4 + (late ? filesGrowth : 0)});
  }
  return all;
}

TEST(Resources, FlatOnceWarmedUpUnlessTheyGrow) {
  // Memory growth of 5000 KiB passes and 8000 KiB is reported, so the limit lies between. For
  // threads, 1 more passes and 2 are reported. Raising the second argument from 10 to 58 leaves
  // too few of the 60 samples to judge.
  EXPECT_THAT(soak::judgeFlatness(samples(0, 0, 0), 10).problems, testing::IsEmpty());
  EXPECT_THAT(soak::judgeFlatness(samples(5000, 0, 0), 10).problems, testing::IsEmpty());
  EXPECT_THAT(soak::judgeFlatness(samples(8000, 0, 0), 10).problems,
              testing::ElementsAre(HasSubstr("memory grew")));
  // One thread more is a connection caught as it was replaced.
  EXPECT_THAT(soak::judgeFlatness(samples(0, 1, 0), 10).problems, testing::IsEmpty());
  EXPECT_THAT(soak::judgeFlatness(samples(0, 2, 0), 10).problems,
              testing::ElementsAre(HasSubstr("threads grew")));
  EXPECT_THAT(soak::judgeFlatness(samples(0, 0, 30), 10).problems,
              testing::ElementsAre(HasSubstr("open files grew")));
  EXPECT_THAT(soak::judgeFlatness(samples(0, 0, 0), 58).problems,
              testing::ElementsAre(HasSubstr("too few samples")));
}

}  // namespace
