/*
 * Tests json_fields::fromJsonText on records whose templated jsonFields(f) calls f(key, member)
 * for each member. Keys must be matched whatever order the text and the record list them in;
 * unknown keys are skipped and absent ones keep their defaults. A failed read names the JSON
 * pointer path of the bad value and leaves the target record unchanged. Numbers are clamped and
 * cut toward zero to fit int, int64_t and unsigned members.
 */
#include "common/json_fields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Members listed out of key order ("b" before "a", "d" before "c"), so each
// member is found both where the previous one points and by a search.
struct Shuffled {
  // Each member has its own default, so show() reveals which members were read and which kept
  // their starting values.
  std::string b = "b0";
  int d = -1;
  std::string a = "a0";
  std::string c = "c0";
  std::string z = "z0";

  template <class Fields>
  void jsonFields(Fields& f) {
    f("b", b);
    f("d", d);
    f("a", a);
    f("c", c);
    f("z", z);
  }
};

// Holds a vector of Shuffled so that errors carry element paths such as /items/1/a.
struct Holder {
  std::string name;
  std::vector<Shuffled> items;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("items", items);
    f("name", name);
  }
};

// Prints in key order a,b,c,d,z rather than declaration order, the order of FindCase::read.
std::string show(const Shuffled& s) {
  return s.a + "," + s.b + "," + s.c + "," + std::to_string(s.d) + "," + s.z;
}

struct FindCase {
  const char* name;
  const char* text;
  const char* read;  // a,b,c,d,z as read
};

class MemberLookupTest : public testing::TestWithParam<FindCase> {};

TEST_P(MemberLookupTest, EveryListedKeyIsFoundWhereverItStands) {
  Shuffled record;
  std::string error;
  ASSERT_TRUE(json_fields::fromJsonText(GetParam().text, record, error)) << error;
  EXPECT_EQ(show(record), GetParam().read);
}

// The unknownKeysAroundAll case has keys such as "0", "A" and "zz" that fall before, between and
// after the listed keys; each must be skipped without upsetting the lookup of the rest.
INSTANTIATE_TEST_SUITE_P(
    Orders, MemberLookupTest,
    testing::Values(
        FindCase{"allPresent", R"({"a":"1","b":"2","c":"3","d":4,"z":"5"})", "1,2,3,4,5"},
        FindCase{"gapsAndUnknownKeys", R"({"a":"1","aa":0,"c":"3","cc":true,"e":[],"z":"5"})",
                 "1,b0,3,-1,5"},
        FindCase{"onlyTheLast", R"({"z":"5"})", "a0,b0,c0,-1,5"},
        FindCase{"onlyTheFirstListed", R"({"b":"2"})", "a0,2,c0,-1,z0"},
        FindCase{"unknownKeysAroundAll", R"({"0":1,"A":2,"b":"2","d":4,"zz":3})", "a0,2,c0,4,z0"},
        FindCase{"empty", "{}", "a0,b0,c0,-1,z0"}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

TEST(MemberLookupTest, ElementsStartFromDefaultsAndAFailureLeavesTheRecord) {
  Holder holder;
  std::string error;
  ASSERT_TRUE(json_fields::fromJsonText(R"({"items":[{"a":"x","d":7},{"z":"y"}],"name":"n"})",
                                        holder, error))
      << error;
  ASSERT_EQ(holder.items.size(), 2u);
  // Each element starts from a default Shuffled: the first reads only a and d, the second only z.
  EXPECT_EQ(show(holder.items[0]), "x,b0,c0,7,z0");
  EXPECT_EQ(show(holder.items[1]), "a0,b0,c0,-1,y");

  // The second element's "a" is a number where a string is wanted, so the whole read fails.
  EXPECT_FALSE(json_fields::fromJsonText(R"({"items":[{"a":"ok"},{"b":"ok","a":1}],"name":"m"})",
                                         holder, error));
  EXPECT_THAT(error, testing::HasSubstr("(/items/1/a) type must be string, but is number"));
  // After the failure, name is still "n" and items still has its two earlier elements.
  EXPECT_EQ(holder.name, "n");
  EXPECT_EQ(holder.items.size(), 2u);
}

// Every integer width the records use, read from one number.
struct Integers {
  // Every member starts at 7, so a member the read skipped would show as 7.
  int i32 = 7;
  std::int64_t i64 = 7;
  unsigned u32 = 7;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("i32", i32);
    f("i64", i64);
    f("u32", u32);
  }
};

struct IntegerCase {
  const char* name;
  const char* number;
  int i32;
  std::int64_t i64;
  unsigned u32;
};

class IntegerMemberTest : public testing::TestWithParam<IntegerCase> {};

// The same number text goes into all three members, and each must hold the nearest value its type
// can.
TEST_P(IntegerMemberTest, ReadsTheNearestValueItHolds) {
  const IntegerCase& c = GetParam();
  const std::string n = c.number;
  Integers record;
  std::string error;
  ASSERT_TRUE(json_fields::fromJsonText(
      R"({"i32":)" + n + R"(,"i64":)" + n + R"(,"u32":)" + n + "}", record, error))
      << error;
  EXPECT_EQ(record.i32, c.i32);
  EXPECT_EQ(record.i64, c.i64);
  EXPECT_EQ(record.u32, c.u32);
}

constexpr int kMin32 = std::numeric_limits<int>::min();
constexpr int kMax32 = std::numeric_limits<int>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();
constexpr unsigned kMaxU32 = std::numeric_limits<unsigned>::max();

// "-2.9" becomes -2 in the signed members but 0 in the unsigned one, its floor. "2147483648" is
// one past int's maximum, so i32 clamps to kMax32 while i64 and u32 hold it exactly.
// "2147483647.5" cuts to 2147483647, which int still holds.
INSTANTIATE_TEST_SUITE_P(
    Numbers, IntegerMemberTest,
    testing::Values(
        IntegerCase{"inRange", "42", 42, 42, 42},
        IntegerCase{"fractionCutTowardZero", "2.9", 2, 2, 2},
        IntegerCase{"negativeFractionCutTowardZero", "-2.9", -2, -2, 0},
        IntegerCase{"justAboveInt32", "2147483648", kMax32, 2147483648LL, 2147483648U},
        IntegerCase{"justBelowInt32", "-2147483649", kMin32, -2147483649LL, 0},
        IntegerCase{"aboveUnsigned32", "4294967296", kMax32, 4294967296LL, kMaxU32},
        IntegerCase{"millisecondTimestamp", "1706688000000", kMax32, 1706688000000LL, kMaxU32},
        IntegerCase{"largestUnsigned64", "18446744073709551615", kMax32, kMax64, kMaxU32},
        IntegerCase{"smallestInt64", "-9223372036854775808", kMin32, kMin64, 0},
        IntegerCase{"hugeFloat", "1e30", kMax32, kMax64, kMaxU32},
        IntegerCase{"hugeNegativeFloat", "-1e30", kMin32, kMin64, 0},
        IntegerCase{"floatJustAboveInt32", "2147483647.5", kMax32, 2147483647, 2147483647U}),
    [](const testing::TestParamInfo<IntegerCase>& info) { return info.param.name; });

// A quoted number is a type error, not a conversion. Clamping an out-of-range value in one element
// does not stop the rest of the record from being read.
TEST(IntegerMemberTest, NumbersOnlyAndTheRestOfTheRecordStillReads) {
  Integers record;
  std::string error;
  EXPECT_FALSE(json_fields::fromJsonText(R"({"i32":"1"})", record, error));
  EXPECT_THAT(error, testing::HasSubstr("(/i32) type must be number, but is string"));

  Holder holder;
  ASSERT_TRUE(json_fields::fromJsonText(
      R"({"items":[{"d":99999999999},{"d":-99999999999,"z":"next"}],"name":"n"})", holder, error))
      << error;
  ASSERT_EQ(holder.items.size(), 2u);
  EXPECT_EQ(holder.items[0].d, kMax32);
  EXPECT_EQ(holder.items[1].d, kMin32);
  EXPECT_EQ(holder.items[1].z, "next");
  EXPECT_EQ(holder.name, "n");
}

}  // namespace
