/*
 * Seals a password for the local server. A key is derived from the salt and secret texts, the
 * password is encrypted with AES in CBC mode under that key and the given vector, and the result
 * is written as Base64. fromSettings takes the texts from the proxy settings.
 */
#include "lsclient/sealing.h"

#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

#include "platform/settings.h"

SealingTexts SealingTexts::fromSettings() {
  platform::ProxySettings settings = platform::readProxySettings();
  return SealingTexts{settings.sealSalt, settings.sealSecret, settings.sealIv};
}

namespace {
const CryptoPP::byte* bytesOf(std::string_view text) {
  return reinterpret_cast<const CryptoPP::byte*>(text.data());
}
}  // namespace

SealingKey deriveSealingKey(std::string_view salt, std::string_view secret) {
  SealingKey key{};
  CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA1> pbkdf2;
  // The third argument is the purpose byte, which PBKDF2 ignores, and the last argument is the
  // iteration count.
  pbkdf2.DeriveKey(key.data(), key.size(), 0, bytesOf(secret), secret.size(), bytesOf(salt),
                   salt.size(), 1);
  return key;
}

std::string sealCredential(std::string_view password, const SealingTexts& texts) {
  try {
    SealingKey key = deriveSealingKey(texts.salt, texts.secret);
    CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption cipher;
    cipher.SetKeyWithIV(key.data(), key.size(), bytesOf(texts.iv), texts.iv.size());
    std::string sealed;
    // The StringSource owns the filter chain and, with pumpAll true, pushes the whole password
    // through at once, so sealed is complete when the constructor returns.
    CryptoPP::StringSource source(bytesOf(password), password.size(), true,
                                  new CryptoPP::StreamTransformationFilter(
                                      cipher,
                                      new CryptoPP::Base64Encoder(new CryptoPP::StringSink(sealed),
                                                                  /*insertLineBreaks=*/false),
                                      CryptoPP::StreamTransformationFilter::PKCS_PADDING));
    return sealed;
  } catch (const CryptoPP::Exception&) {
    return {};
  }
}
