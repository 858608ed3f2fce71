// station-sim's screen: answer lines as a person reads them in a terminal.

#include <gtest/gtest.h>

#include "common/text.h"
#include "screen.h"

namespace {

using station::Answer;
using station::renderScreen;
using station::screenLine;

class StationScreen : public ::testing::Test {
 protected:
  void SetUp() override { setAnsiCodePage(936); }
};

// A row of the bill fills the 20 columns; its "√" and "⊙", which terminals
// draw one column wide, keep the two columns the handheld gives them.
TEST_F(StationScreen, KeepsTheHandheldsColumns) {
  EXPECT_EQ(screenLine(utf8ToAnsi("宫保鸡丁     1  份√")), "宫保鸡丁     1  份√ ");
  EXPECT_EQ(screenLine(utf8ToAnsi("米饭         3  碗⊙")), "米饭         3  碗⊙ ");
  EXPECT_EQ(screenLine(utf8ToAnsi("大厅4人台     空闲2")), "大厅4人台     空闲2 ");
  EXPECT_EQ(screenLine(utf8ToAnsi("LOCKED（未知）")), "LOCKED（未知）      ");
  EXPECT_EQ(screenLine(""), std::string(20, ' '));
}

TEST_F(StationScreen, FramesTheAnswer) {
  Answer answer{"ZDCX 005", {utf8ToAnsi("0001 账单："), utf8ToAnsi("米饭         3  碗⊙")}};
  EXPECT_EQ(renderScreen(1, answer),
            "R1.TXT ZDCX 005\n"
            "+--------------------+\n"
            "|0001 账单：         |\n"
            "|米饭         3  碗⊙ |\n"
            "+--------------------+\n");
}

}  // namespace
