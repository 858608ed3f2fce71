// The nesting bound on JSON read from outside.
#include <gtest/gtest.h>

#include <string>

#include "common/json_fields.h"

namespace {

// Wraps inner in depth opening and depth closing brackets; nested(2) gives "[[1]]".
std::string nested(int depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

struct Named {
  std::string name;
  nlohmann::json extra;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("extra", extra);
    f("name", name);
  }
};

// Exactly kMaxJsonDepth levels are read and one more is refused with a fixed message. The chain of
// 100000 unclosed objects reaches a json member through fromJsonText and must also be refused by
// the depth check.
TEST(JsonDepth, DocumentsUpToTheLimitAreReadAndDeeperOnesRefused) {
  nlohmann::json document;
  std::string error;
  EXPECT_TRUE(json_fields::parseJson(nested(json_fields::kMaxJsonDepth), document, error));
  EXPECT_FALSE(json_fields::parseJson(nested(json_fields::kMaxJsonDepth + 1), document, error));
  EXPECT_EQ(error, "JSON nested deeper than 64 levels");
  // Deep enough to overflow a stack if anything walked it recursively.
  EXPECT_FALSE(json_fields::parseJson(nested(200000), document, error));

  std::string objects = "{\"name\":\"x\",\"extra\":";
  for (int i = 0; i < 100000; ++i) objects += "{\"a\":";
  Named record;
  EXPECT_FALSE(json_fields::fromJsonText(objects, record, error));
  EXPECT_EQ(error, "JSON nested deeper than 64 levels");
}

TEST(JsonDepth, BracketsInsideTextDoNotCount) {
  nlohmann::json document;
  std::string error;
  // 500 '[' and 500 '{' inside a string value, with an escaped quote between them, are text and
  // not nesting; the decoded string is 500 + 1 + 500 = 1001 characters.
  std::string text = "{\"a\":\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"}";
  ASSERT_TRUE(json_fields::parseJson(text, document, error)) << error;
  EXPECT_EQ(document["a"].get<std::string>().size(), 1001u);
  // Not JSON is still the parser's own failure.
  EXPECT_FALSE(json_fields::parseJson("]]]", document, error));
  // Malformed input gets the parser's own error text, recognisable by "parse_error", not the depth
  // message.
  EXPECT_NE(error.find("parse_error"), std::string::npos);
}

}  // namespace
