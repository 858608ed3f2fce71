/*
 * Table-driven checks of extractField. It cuts a field out of a line by start and length, with 0
 * meaning to the end, then applies FieldTrim, FieldZeroPad and FieldToUtf8; PrintTo names a
 * failing case by its line, range and flags.
 */
#include "common/field.h"

#include <gtest/gtest.h>

namespace {

struct FieldCase {
  std::string line;
  std::size_t start;
  std::size_t length;
  unsigned flags;
  std::string expected;
};

// gtest finds this overload by argument-dependent lookup and prints it for a failing case instead
// of the struct's raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << '"' << c.line << "\" from " << c.start << " length " << c.length << " flags " << c.flags;
}

class ExtractField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ExtractField, TakesTheField) {
  const FieldCase& c = GetParam();
  EXPECT_EQ(extractField(c.line, c.start, c.length, c.flags), c.expected);
}

// With FieldTrim and FieldZeroPad together, " 7 " trims to "7" and then pads to length 3 as "007",
// so trimming runs first. A start at or past the line's end gives empty text with no padding.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractField,
    ::testing::Values(FieldCase{"  ab  ", 0, 6, FieldTrim, "ab"},
                      FieldCase{"12", 0, 5, FieldZeroPad, "00012"},
                      FieldCase{"abc", 3, 2, FieldZeroPad, ""},  // start at the end: no padding
                      FieldCase{"abcdef", 2, 0, 0, "cdef"},      // 0 means to the end
                      FieldCase{"abcdef", 4, 10, 0, "ef"},       // the line ends first
                      FieldCase{"      ", 0, 6, FieldTrim, ""},  // blanks only
                      FieldCase{"\t a \t", 0, 5, FieldTrim, "\t a \t"},  // tabs stay
                      FieldCase{" 7 ", 0, 3, FieldTrim | FieldZeroPad, "007"},
                      FieldCase{"01\xB5\xE3\xB2\xCB  ", 2, 6, FieldTrim | FieldToUtf8, "点菜"},
                      FieldCase{"abc", 7, 3, FieldZeroPad, ""}));

}  // namespace
