/*
 * Checks maskSecrets against a table: a non-empty string value of a "token" or "password" member
 * becomes "***", escaped quotes included. Empty strings, null and number values, the same words
 * used as values, and members inside an escaped string stay as they were. Text that is not JSON is
 * still masked.
 */
#include "lsclient/secret_mask.h"

#include <gtest/gtest.h>

namespace {

TEST(SecretMaskTest, HidesTokensAndPasswordsOnly) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (Case c : {
           Case{R"({"header":{"token":"abc","traceId":"t"}})",
                R"({"header":{"token":"***","traceId":"t"}})"},
           Case{R"({"body":{"mobile":"2222","password":"M6T=="}})",
                R"({"body":{"mobile":"2222","password":"***"}})"},
           Case{R"({"data":{"name":"张三","token":"x\"y"},"success":true})",
                R"({"data":{"name":"张三","token":"***"},"success":true})"},
           Case{R"({"token":""})", R"({"token":""})"},
           Case{R"({"token" : "a", "n":"token"})", R"({"token" : "***", "n":"token"})"},
           Case{R"({"token":null,"password":5})", R"({"token":null,"password":5})"},
           // Inside another string the keys are text, not members.
           Case{R"({"authInfo":"{\"token\":\"a\"}"})", R"({"authInfo":"{\"token\":\"a\"}"})"},
           Case{R"(not json "token":"ab" tail)", R"(not json "token":"***" tail)"},
           Case{"", ""},
       }) {
    // The input goes into the failure message so a failing case names itself.
    EXPECT_EQ(maskSecrets(c.in), c.out) << c.in;
  }
}

}  // namespace
