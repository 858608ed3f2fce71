#ifndef TOLVANE_HOST_LOGGED_BODY_H_
#define TOLVANE_HOST_LOGGED_BODY_H_

#include <cstddef>
#include <string>
#include <string_view>

// The most of a body that one log line shows.
inline constexpr std::size_t kLoggedBodyBytes = 64 * 1024;

// A control-service request body as the log may show it: byte for byte as it
// arrived, except that each secret value reads "***" where it stood, and a
// body longer than kLoggedBodyBytes is cut there (never inside a character)
// and followed by "...(共<n>字节)" with its whole length.
//
// In a body that is a JSON object the secrets are the value of "adminToken"
// and, when "type" is "DL", the "password" inside the "data" text. Text that
// cannot be read that way (a body or sign-in data cut short, with trailing
// text, or another JSON value) is searched as text: the value after any
// "adminToken", "password" or "token" key is a secret, wherever it stands,
// text inside text included. A secret is a string's content or a number; an
// empty string hides nothing and stays.
std::string loggedBody(std::string_view body);

#endif  // TOLVANE_HOST_LOGGED_BODY_H_
