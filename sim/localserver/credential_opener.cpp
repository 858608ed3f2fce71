/*
 * Opens a sealed credential on the server side: derives the key from the salt and secret, then
 * Base64-decodes and AES-CBC-decrypts the text through one Crypto++ pipeline.
 */
#include "credential_opener.h"

#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

bool openCredential(std::string_view sealed, const SealingTexts& texts, std::string& password) {
  try {
    SealingKey key = deriveSealingKey(texts.salt, texts.secret);
    CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption cipher;
    cipher.SetKeyWithIV(key.data(), key.size(),
                        reinterpret_cast<const CryptoPP::byte*>(texts.iv.data()), texts.iv.size());
    std::string opened;
    // The source pumps all input at construction and owns the filters handed to it; padding that
    // does not check out throws a CryptoPP::Exception.
    CryptoPP::StringSource source(
        reinterpret_cast<const CryptoPP::byte*>(sealed.data()), sealed.size(), true,
        new CryptoPP::Base64Decoder(new CryptoPP::StreamTransformationFilter(
            cipher, new CryptoPP::StringSink(opened),
            CryptoPP::StreamTransformationFilter::PKCS_PADDING)));
    // password is written only on success; on failure it keeps its old value.
    password = std::move(opened);
    return true;
  } catch (const CryptoPP::Exception&) {
    return false;
  }
}
