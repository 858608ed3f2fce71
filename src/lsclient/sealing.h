#ifndef TOLVANE_LSCLIENT_SEALING_H_
#define TOLVANE_LSCLIENT_SEALING_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A password never travels in clear: it is sealed with AES-128-CBC (PKCS#7
// padding) under a key derived from two texts shared with the local server,
// and sent as Base64 on one line. The proxy only seals; the local server
// opens.

struct SealingTexts {
  std::string salt = "Gq4%tWn8Lp2Hs6Ry";
  std::string secret = "Wd9&fN4uYb!27qLs";
  std::string iv = "Hp6ZrKy8QwE5!3%M";  // its bytes are the 16-byte vector

  // The texts of the proxy's settings (the defaults above unless configured).
  static SealingTexts fromSettings();
};

using SealingKey = std::array<std::uint8_t, 16>;

// PBKDF2 with HMAC-SHA1, one iteration, 16 bytes: password = secret, salt =
// salt, each taken as its bytes.
SealingKey deriveSealingKey(std::string_view salt, std::string_view secret);

// The password's bytes, sealed, as Base64 with "=" padding and no line
// breaks. Deterministic. Empty when the cipher refuses (an initialisation
// vector that is not 16 bytes). Safe on any thread.
std::string sealCredential(std::string_view password, const SealingTexts& texts = SealingTexts{});

#endif  // TOLVANE_LSCLIENT_SEALING_H_
