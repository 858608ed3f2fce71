/*
 * Checks loggedBody, which turns a request body into the text that goes to the log. Values of
 * secret keys become ***, every other byte stays as it came, and a long body is cut and its length
 * named. A parameterized suite pairs each body with its expected log text, and two further tests
 * cover length and deep nesting.
 */
#include "host/logged_body.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One case: name becomes the test's suffix, body goes in, and logged is what must come out.
struct BodyCase {
  const char* name;
  std::string body;
  std::string logged;
};

class LoggedBody : public testing::TestWithParam<BodyCase> {};

TEST_P(LoggedBody, ShowsTheBodyAsItCameWithOnlyItsSecretsHidden) {
  EXPECT_EQ(loggedBody(GetParam().body), GetParam().logged);
}

// A sign-in body whose data field is JSON inside a string, so the password sits behind escaped
// quotes. It serves as a readable case alone, and as an unreadable one with text after it.
const std::string kSignIn =
    R"({"type":"DL", "data":"{\"deviceId\":\"1234567890\",\"password\":\"9999\"}"})";

// In readable bodies only a top-level adminToken is hidden, plus the password inside data when
// type is DL, and an empty value is left as it is. Once a body cannot be read whole, every token
// or password value is hidden wherever it stands.
INSTANTIATE_TEST_SUITE_P(
    Bodies, LoggedBody,
    testing::Values(
        // Readable bodies: spacing, key order and escapes stay as they came.
        BodyCase{"admin_token", R"({ "shopName" : "好味道\u0021", "adminToken" : "secret" })",
                 R"({ "shopName" : "好味道\u0021", "adminToken" : "***" })"},
        BodyCase{"admin_token_as_number", R"({"adminToken": 7})", R"({"adminToken": ***})"},
        BodyCase{"escaped_key", R"({"admin\u0054oken":"secret"})", R"({"admin\u0054oken":"***"})"},
        BodyCase{"empty_token_hides_nothing", R"({"adminToken":""})", R"({"adminToken":""})"},
        BodyCase{"deeper_token_is_no_admin_token", R"({"x":{"adminToken":"a"}})",
                 R"({"x":{"adminToken":"a"}})"},
        BodyCase{"sign_in_password", kSignIn,
                 R"({"type":"DL", "data":"{\"deviceId\":\"1234567890\",\"password\":\"***\"}"})"},
        BodyCase{"sign_in_password_as_number", R"({"type":"DL","data":"{\"password\":1234}"})",
                 R"({"type":"DL","data":"{\"password\":***}"})"},
        BodyCase{"sign_out_has_no_password", R"({"type":"DL","data":"{\"password\":\"\"}"})",
                 R"({"type":"DL","data":"{\"password\":\"\"}"})"},
        BodyCase{"other_types_show_their_data", R"({"type":"KT","data":"{\"password\":\"x\"}"})",
                 R"({"type":"KT","data":"{\"password\":\"x\"}"})"},
        BodyCase{"unreadable_sign_in_data", R"({"type":"DL","data":"{\"password\":\"99\\u0039"})",
                 R"({"type":"DL","data":"{\"password\":\"***"})"},
        // Unreadable bodies: any secret key's value, wherever it stands.
        BodyCase{"cut_short", R"({"adminToken":"secret")", R"({"adminToken":"***")"},
        BodyCase{"cut_inside_the_token", R"({"adminToken":"sec)", R"({"adminToken":"***)"},
        BodyCase{"trailing_text", kSignIn + " and more",
                 R"({"type":"DL", "data":"{\"deviceId\":\"1234567890\",\"password\":\"***\"}"})"
                 " and more"},
        BodyCase{"token_as_number", R"([{"token": 12345, "password" :"p"}])",
                 R"([{"token": ***, "password" :"***"}])"},
        BodyCase{"not_json", "not json", "not json"}, BodyCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoggedBodyLength, ALongBodyIsCutBetweenCharactersAndItsLengthNamed) {
  std::string body = "{\"adminToken\":\"secret\",\"shopName\":\"";
  while (body.size() < 100000) body += "好";
  std::string logged = loggedBody(body);
  std::string suffix = "...(共" + std::to_string(body.size()) + "字节)";
  ASSERT_GT(logged.size(), suffix.size());
  EXPECT_EQ(logged.substr(logged.size() - suffix.size()), suffix);
  std::string shown = logged.substr(0, logged.size() - suffix.size());
  EXPECT_LE(shown.size(), kLoggedBodyBytes);
  // Shown may fall short of kLoggedBodyBytes by at most two bytes, the part of a three-byte
  // character that would not fit.
  EXPECT_GT(shown.size(), kLoggedBodyBytes - 3);
  EXPECT_EQ(shown.rfind("{\"adminToken\":\"***\",\"shopName\":\"好", 0), 0u);
  // Each 好 is three UTF-8 bytes, so a shown length beyond the 32-byte prefix that is a multiple of
  // three means the cut fell between characters.
  EXPECT_EQ((shown.size() - std::string("{\"adminToken\":\"***\",\"shopName\":\"").size()) % 3, 0u);
}

TEST(LoggedBodyLength, ADeeplyNestedBodyIsShownWithoutWalkingItsDepth) {
  std::string body = "{\"adminToken\":\"secret\",\"zzz\":";
  // A hundred thousand objects that never close; the token before them must still be hidden.
  for (int i = 0; i < 100000; ++i) body += "{\"a\":";
  std::string logged = loggedBody(body);
  EXPECT_EQ(logged.rfind("{\"adminToken\":\"***\",\"zzz\":{\"a\":", 0), 0u);
}

}  // namespace
