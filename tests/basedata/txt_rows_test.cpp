/*
 * Tests how records are rendered as fixed-width rows for the TXT tables. Numeric codes are
 * zero-padded, names are converted to the ANSI code page, then cut or padded without splitting a
 * character, and prices are parsed from leading text and printed at a fixed width. Base-station
 * and ordering-machine rows follow a global layout setting that the last test switches and
 * restores.
 */
#include "basedata/txt_rows.h"

#include <gtest/gtest.h>

#include "common/text.h"

namespace {

// One shared encoder serves every test and the parameter list built at static initialisation.
const TxtEncoder kEncoder;

std::string ansi(const char* utf8) {
  return utf8ToAnsi(utf8);
}

TEST(TxtRows, DishRowOfTheHundredByteLayout) {
  DishDTO dish;
  dish.dishCode = "10001";
  dish.categoryCode = "01";
  dish.name = "宫保鸡丁";
  dish.price = leadingNumber("28");
  dish.unit = "份";
  dish.secondUnit = "份";
  dish.cookingMethodCodes = {"001", "002"};
  dish.helpCode = "gbjd";
  std::string row = renderRow(kEncoder, dish);
  // Fields in order: five-digit code, two-digit category, name, nine-character price, two units, a
  // flag byte, fifteen three-digit method slots and a ten-byte help code in upper case.
  EXPECT_EQ(row, "1000101" + ansi("宫保鸡丁") + std::string(12, ' ') + "    28.00" + ansi("份") +
                     "  " + ansi("份") + "  " + "0" + "001002" + std::string(39, ' ') +
                     "GBJD      ");
  EXPECT_EQ(row.size(), 100u);
}

TEST(TxtRows, DishRowKeepsFifteenCookingMethodsAndItsWidth) {
  DishDTO dish;
  dish.dishCode = "7";
  // Sixteen one- or two-digit codes: each is padded to three digits and the sixteenth is dropped,
  // leaving 45 bytes.
  for (int i = 1; i <= 16; ++i) dish.cookingMethodCodes.push_back(std::to_string(i));
  std::string row = renderRow(kEncoder, dish);
  ASSERT_EQ(row.size(), 100u);
  EXPECT_EQ(row.substr(0, 5), "00007");
  EXPECT_EQ(row.substr(45, 45), "001002003004005006007008009010011012013014015");
}

struct RowCase {
  const char* name;
  // Rows are rendered when the parameter list is built, before any test runs, so they cannot
  // depend on state a test sets.
  std::string row;
  std::string expected;
};

class Layouts : public ::testing::TestWithParam<RowCase> {};

TEST_P(Layouts, RenderByteForByte) {
  EXPECT_EQ(GetParam().row, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Layouts,
    ::testing::Values(
        RowCase{"shop_name", renderRow(kEncoder, HotelDTO{"好味道"}),
                ansi("好味道") + std::string(14, ' ')},
        RowCase{"category_cut_to_ten_bytes", renderRow(kEncoder, DishTypeDTO{"3", "川湘特色小炒"}),
                "03" + ansi("川湘特色小")},
        RowCase{"table", renderRow(kEncoder, RoomNameDTO{"12", "大厅1号"}),
                "0012" + ansi("大厅1号")},
        // A cut never splits a double-byte character; a padded field is
        // padded back to its width.
        RowCase{"table_name_cut_before_a_character",
                renderRow(kEncoder, RoomNameDTO{"1", "abcdefghi点"}), "0001abcdefghi"},
        RowCase{"shop_name_cut_and_padded", renderRow(kEncoder, HotelDTO{"abcdefghijklmnopqrs点"}),
                "abcdefghijklmnopqrs "},
        RowCase{"cooking_method", renderRow(kEncoder, CustomerRequestDTO{"5", "少辣", ""}),
                "005" + ansi("少辣") + std::string(12, ' ')},
        RowCase{"dish_set", renderRow(kEncoder, DishSetDTO{"1", "双人套餐"}),
                "01" + ansi("双人套餐")},
        RowCase{"dish_set_content",
                renderRow(kEncoder, DishSetContentDTO{"1", "10001", "2", leadingNumber("12.5"),
                                                      "份", true, sequenceText(1)}),
                "0110001        2    12.50" + ansi("份") + "  101"},
        RowCase{"return_reason", renderRow(kEncoder, DishReturnReasonDTO{"3", "上错菜"}),
                "03" + ansi("上错菜")}),
    [](const auto& info) { return std::string(info.param.name); });

// Amounts are right-aligned in nine characters with two decimals; text that does not begin with a
// number reads as zero.
TEST(TxtRows, PricesAreReadAsFarAsTheyGo) {
  EXPECT_EQ(kEncoder.encodeAmount(leadingNumber("12.5")), "    12.50");
  EXPECT_EQ(kEncoder.encodeAmount(leadingNumber("abc")), "     0.00");
  EXPECT_EQ(kEncoder.encodeAmount(leadingNumber("")), "     0.00");
  EXPECT_EQ(leadingNumber("18元"), 18.0);
  // Only a decimal number at the very start counts: anything else would put
  // "nan", "inf" or a hexadecimal reading into the price column.
  const std::pair<const char*, double> cases[] = {
      {"-3.5", -3.5}, {"+2", 2.0},  {".5", 0.5},  {"1e2", 100.0}, {"7.", 7.0},
      {" 12", 0.0},   {"nan", 0.0}, {"inf", 0.0}, {"-inf", 0.0},  {"0x10", 0.0},
      {"1e999", 0.0}, {"+-1", 0.0}, {"-", 0.0},   {".", 0.0},     {"¥12", 0.0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(leadingNumber(text), value) << text;
}

TEST(TxtRows, SequencesKeepTheirLastTwoDigits) {
  // The sequence is the value modulo 100 with two digits, so 100 becomes "00" and 123 becomes
  // "23".
  EXPECT_EQ(sequenceText(1), "01");
  EXPECT_EQ(sequenceText(42), "42");
  EXPECT_EQ(sequenceText(100), "00");
  EXPECT_EQ(sequenceText(123), "23");
}

TEST(TxtRows, StationTablesFollowTheLayoutChoice) {
  // The layout is global and starts as WX; the test puts it back so later tests see the default.
  ASSERT_EQ(stationLayout(), StationLayout::WX);
  EXPECT_EQ(renderRow(kEncoder, OrderingMachineDTO{"1", "2"}), "001 2");
  EXPECT_EQ(renderRow(kEncoder, BaseStationDTO{"1", "COM3"}), "1 COM3");
  setStationLayout(StationLayout::Wxsyx);
  EXPECT_EQ(renderRow(kEncoder, OrderingMachineDTO{"1", "2"}), "0012");
  EXPECT_EQ(renderRow(kEncoder, BaseStationDTO{"1", "COM3"}), "1COM3");
  setStationLayout(StationLayout::WX);
}

}  // namespace
