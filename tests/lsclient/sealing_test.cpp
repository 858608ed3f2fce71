#include "lsclient/sealing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "credential_opener.h"

namespace {

// Expected values made with the openssl command line:
//   openssl kdf -keylen 16 -kdfopt digest:SHA1 -kdfopt 'pass:Wd9&fN4uYb!27qLs'
//       -kdfopt 'salt:Gq4%tWn8Lp2Hs6Ry' -kdfopt iter:1 PBKDF2
//   printf '583917' | openssl enc -aes-128-cbc -K 58e5ddf64a13be2f43e8b20050dd9adb
//       -iv 4870365a724b7938517745352133254d -base64 -A
// (each command on one line; the vector is the bytes of "Hp6ZrKy8QwE5!3%M")
TEST(SealingTest, MatchesOpensslForTheDefaultTexts) {
  SealingKey key = deriveSealingKey("Gq4%tWn8Lp2Hs6Ry", "Wd9&fN4uYb!27qLs");
  SealingKey expected = {0x58, 0xe5, 0xdd, 0xf6, 0x4a, 0x13, 0xbe, 0x2f,
                         0x43, 0xe8, 0xb2, 0x00, 0x50, 0xdd, 0x9a, 0xdb};
  EXPECT_EQ(key, expected);
  EXPECT_EQ(sealCredential("583917"), "M6TNgKsihMF2eVYF8ou87Q==");
  EXPECT_EQ(sealCredential(""), "rNVouzSe6JHnCGuO4+f06w==");
  // The bytes as the caller holds them, here UTF-8.
  EXPECT_EQ(sealCredential("密码Pass"), "FbqvtyFQKh4uBKUgQM+8xA==");
}

TEST(SealingTest, LengthFollowsTheBlockCount) {
  struct Case {
    std::size_t passwordBytes;
    std::size_t sealedChars;
    const char* ending;
  };
  for (Case c : {Case{0, 24, "=="}, Case{1, 24, "=="}, Case{15, 24, "=="}, Case{16, 44, "="},
                 Case{31, 44, "="}, Case{32, 64, ""}, Case{48, 88, "=="}, Case{100, 152, "=="}}) {
    std::string sealed = sealCredential(std::string(c.passwordBytes, 'p'));
    SCOPED_TRACE(c.passwordBytes);
    EXPECT_EQ(sealed.size(), c.sealedChars);
    EXPECT_TRUE(sealed.ends_with(c.ending));
    EXPECT_FALSE(sealed.ends_with(std::string(c.ending) + "="));
    EXPECT_EQ(sealed.find_first_of("\r\n"), std::string::npos);
  }
}

TEST(SealingTest, DeterministicAndOpensToThePassword) {
  SealingTexts texts;
  for (const std::string& password :
       std::vector<std::string>{"", "1", "583917", std::string(16, 'x'), std::string(70, 'y')}) {
    std::string sealed = sealCredential(password, texts);
    EXPECT_EQ(sealed, sealCredential(password, texts));
    std::string opened;
    ASSERT_TRUE(openCredential(sealed, texts, opened));
    EXPECT_EQ(opened, password);
  }
}

TEST(SealingTest, OtherTextsSealDifferentlyAndBadVectorGivesEmpty) {
  SealingTexts other{"salt-of-16-bytes", "other-secret-txt", "0123456789abcdef"};
  EXPECT_NE(sealCredential("583917", other), sealCredential("583917"));
  std::string opened;
  EXPECT_FALSE(openCredential(sealCredential("583917", other), SealingTexts{}, opened) &&
               opened == "583917");

  SealingTexts shortVector;
  shortVector.iv = "too short";
  EXPECT_EQ(sealCredential("583917", shortVector), "");
}

}  // namespace
