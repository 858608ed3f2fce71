/*
 * Checks how request envelopes are written to JSON text and how answer text is read back, both
 * through json_fields. An LSTcpRequest holds an action, a header and a body type whose jsonFields
 * template lists its keys. Writing is compact with sorted keys and fixed header constants, and a
 * failure is reported through a flag and a message instead of an exception. Reading is lenient by
 * key and strict by type: missing or unknown keys pass, while a wrong type fails with a
 * JSON-pointer path and leaves the record as it was. A last check covers the traceId form.
 */
#include "lsclient/envelope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "common/json_fields.h"
#include "lsclient/messages/login.h"

namespace {

// Body that adds its own keys to the base ones.
struct NamedBody : LSTcpRequestBase {
  std::string name;
  double price = 0;

  template <class Fields>
  void jsonFields(Fields& f) {
    // Calling the base first writes brandId, deviceId and the other base keys; OwnKeysBody skips
    // this call and so writes none of them.
    LSTcpRequestBase::jsonFields(f);
    f("name", name);
    f("price", price);
  }
};

// A body that writes only its own keys, like the note and receipt bodies.
struct OwnKeysBody : LSTcpRequestBase {
  std::string orderId;

  template <class Fields>
  void jsonFields(Fields& f) {
    f("orderId", orderId);
  }
};

// Writes a record and marks the test failed, without stopping it, when writing fails.
std::string textOf(const auto& record) {
  std::string text, error;
  EXPECT_TRUE(json_fields::toJsonText(record, text, error)) << error;
  return text;
}

// The expected text shows no whitespace, keys sorted within each object, an empty extInfo object,
// and the header constants requestOrigin, requestSource and skipMultipleVersionCheck, which the
// test never sets.
TEST(EnvelopeTest, WritesCompactSortedWithHeaderConstants) {
  LSTcpRequest<LSTcpRequestBase> envelope;
  envelope.action = "/base/basic/sso/loginOut";
  envelope.header.token = "tk";
  envelope.header.traceId = "t1";
  envelope.header.deviceId = "dev";
  envelope.body.deviceId = "dev";
  EXPECT_EQ(
      textOf(envelope),
      R"({"action":"/base/basic/sso/loginOut",)"
      R"("body":{"brandId":"","deviceId":"dev","enterpriseId":"","extInfo":{},"requestId":"","shopId":""},)"
      R"("header":{"authInfo":"","deviceId":"dev","requestOrigin":"JM","requestSource":"J_MOBILE",)"
      R"("skipMultipleVersionCheck":"Y","token":"tk","traceId":"t1"}})");
}

// Non-ASCII text appears as its UTF-8 bytes rather than as escapes. A double keeps a decimal form:
// 12.0 is written with its .0, and 0.1 as 0.1.
TEST(EnvelopeTest, BodyTextIsRawUtf8AndDoublesKeepTheirForm) {
  LSTcpRequest<NamedBody> envelope;
  envelope.body.name = "宫保鸡丁";
  envelope.body.price = 12.0;
  envelope.body.extInfo["note"] = "少辣";
  std::string text = textOf(envelope);
  EXPECT_THAT(text, testing::HasSubstr(R"("name":"宫保鸡丁")"));
  EXPECT_THAT(text, testing::HasSubstr(R"("extInfo":{"note":"少辣"})"));
  EXPECT_THAT(text, testing::HasSubstr(R"("price":12.0)"));
  envelope.body.price = 0.1;
  EXPECT_THAT(textOf(envelope), testing::HasSubstr(R"("price":0.1)"));
}

// authInfo holds JSON text but is written as one escaped string, not as a nested object.
TEST(EnvelopeTest, AuthInfoTravelsAsAString) {
  LSTcpRequest<LSTcpRequestBase> envelope;
  envelope.header.authInfo = R"({"authType":"NORMAL","grantReqId":null})";
  EXPECT_THAT(textOf(envelope),
              testing::HasSubstr(R"("authInfo":"{\"authType\":\"NORMAL\",\"grantReqId\":null}")"));
}

TEST(EnvelopeTest, OwnKeysBodyWritesNoBaseKeys) {
  LSTcpRequest<OwnKeysBody> envelope;
  envelope.body.orderId = "o1";
  // Set only to show that it stays out of the output.
  envelope.body.deviceId = "dev";
  EXPECT_THAT(textOf(envelope), testing::HasSubstr(R"("body":{"orderId":"o1"},)"));
}

TEST(EnvelopeTest, InvalidUtf8FailsInsteadOfThrowing) {
  LSTcpRequest<NamedBody> envelope;
  envelope.body.name = "\xC4\xE3";  // ANSI bytes, not UTF-8
  std::string text = "unchanged", error;
  // Writing fails on bytes that are not UTF-8: it returns false with a message and leaves the
  // caller's text as it was.
  EXPECT_FALSE(json_fields::toJsonText(envelope, text, error));
  EXPECT_THAT(error, testing::HasSubstr("invalid UTF-8"));
  EXPECT_EQ(text, "unchanged");
}

TEST(TraceIdTest, FreshThirtyTwoLowercaseHexDigits) {
  std::string first = newTraceId();
  std::string second = newTraceId();
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
  EXPECT_TRUE(std::regex_match(second, std::regex("[0-9a-f]{32}"))) << second;
  // Two calls give different ids.
  EXPECT_NE(first, second);
}

// How an answer text reads into a data response and a status-only response.
struct ParseCase {
  const char* name;
  std::string text;
  bool dataOk;            // as LSTcpResponse<LoginData>
  bool statusOk;          // as LSTcpResponseStatus
  std::string errorPart;  // in the message of the first failing read
};

class AnswerParseTest : public testing::TestWithParam<ParseCase> {};

// Each text is read twice, into a login data response and into a status-only response; the results
// differ when only data is wrong.
TEST_P(AnswerParseTest, LenientByKeyStrictByType) {
  const ParseCase& c = GetParam();
  LSTcpResponse<LoginData> data;
  // A marker: a failed read must leave it in place, so a record is never partly filled.
  data.errorMsg = "untouched";
  std::string dataError;
  EXPECT_EQ(json_fields::fromJsonText(c.text, data, dataError), c.dataOk) << dataError;
  if (!c.dataOk) {
    EXPECT_EQ(data.errorMsg, "untouched");
    EXPECT_THAT(dataError, testing::HasSubstr(c.errorPart));
  }
  LSTcpResponseStatus status;
  std::string statusError;
  EXPECT_EQ(json_fields::fromJsonText(c.text, status, statusError), c.statusOk) << statusError;
}

// An empty object or extra keys read fine, but null for a string fails. A null data, or a wrong
// type inside data, fails only the data read. 1 is not a boolean and "5" is not a number. 2.0 fits
// an integer field, and so does 4294967296, one past the 32-bit unsigned range. A top-level array,
// cut-off text and empty text all fail, and the error names the parser's complaint.
INSTANTIATE_TEST_SUITE_P(
    Rules, AnswerParseTest,
    testing::Values(
        ParseCase{"emptyObject", "{}", true, true, ""},
        ParseCase{"unknownKeysIgnored", R"({"foo":[1,2],"success":true})", true, true, ""},
        ParseCase{"errorMsgNull", R"({"errorMsg":null})", false, false,
                  "(/errorMsg) type must be string, but is null"},
        ParseCase{"dataNullForDataAction", R"({"success":false,"errorMsg":"x","data":null})", false,
                  true, "(/data) type must be object, but is null"},
        ParseCase{"dataWrongInside", R"({"data":{"adminFlag":"yes"}})", false, true,
                  "(/data/adminFlag) type must be boolean, but is string"},
        ParseCase{"numberForBoolean", R"({"success":1})", false, false, "type must be boolean"},
        ParseCase{"stringForNumber", R"({"requestCloudRt":"5"})", false, false,
                  "type must be number"},
        ParseCase{"integerTakesFloat", R"({"requestCloudRt":2.0})", true, true, ""},
        ParseCase{"integerOutOfRangeSaturates", R"({"requestCloudRt":4294967296})", true, true, ""},
        ParseCase{"array", R"([{"success":true}])", false, false,
                  "type must be object, but is array"},
        ParseCase{"notJson", R"({"success":tru)", false, false, "parse_error"},
        ParseCase{"empty", "", false, false, "parse error at line 1, column 1"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(AnswerParseTest, MissingKeysKeepDefaults) {
  LSTcpResponse<LoginData> response;
  std::string error;
  ASSERT_TRUE(json_fields::fromJsonText(
      R"({"success":true,"requestCloudRt":7.9,"data":{"name":"张三","token":"abc"}})", response,
      error));
  EXPECT_TRUE(response.success);
  // 7.9 reads as 7 into this integer field; the fraction is dropped.
  EXPECT_EQ(response.requestCloudRt, 7);
  // errorMsg and adminFlag are absent from the text and keep their defaults.
  EXPECT_EQ(response.errorMsg, "");
  EXPECT_EQ(response.data.name, "张三");
  EXPECT_EQ(response.data.token, "abc");
  EXPECT_FALSE(response.data.adminFlag);
}

}  // namespace
