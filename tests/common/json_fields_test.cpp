#include "common/json_fields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Members listed out of key order ("b" before "a", "d" before "c"), so each
// member is found both where the previous one points and by a search.
struct Shuffled {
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

struct Holder {
  std::string name;
  std::vector<Shuffled> items;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("items", items);
    f("name", name);
  }
};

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
  EXPECT_EQ(show(holder.items[0]), "x,b0,c0,7,z0");
  EXPECT_EQ(show(holder.items[1]), "a0,b0,c0,-1,y");

  EXPECT_FALSE(json_fields::fromJsonText(R"({"items":[{"a":"ok"},{"b":"ok","a":1}],"name":"m"})",
                                         holder, error));
  EXPECT_THAT(error, testing::HasSubstr("(/items/1/a) type must be string, but is number"));
  EXPECT_EQ(holder.name, "n");
  EXPECT_EQ(holder.items.size(), 2u);
}

}  // namespace
