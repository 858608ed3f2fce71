/*
 * Masks secret values in JSON text by copying it byte by byte. Each string literal is copied as a
 * unit, so quotes and escapes inside it are never taken for structure. A literal followed by a
 * colon is treated as a key. When that key is token or password and its value is a non-empty
 * string, the value is written as "***".
 */
#include "lsclient/secret_mask.h"

namespace {

bool isSecretKey(std::string_view key) {
  return key == "token" || key == "password";
}

// Index just past the string literal that opens at `open` (a quote); the
// text's end when the literal is not closed.
std::size_t literalEnd(std::string_view text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // Skips the escaped character, so an escaped quote does not end the literal.
      ++i;
    } else if (text[i] == '"') {
      return i + 1;
    }
  }
  return text.size();
}

std::size_t skipSpace(std::string_view text, std::size_t i) {
  while (i < text.size() &&
         (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) {
    ++i;
  }
  return i;
}

}  // namespace

std::string maskSecrets(std::string_view json) {
  std::string masked;
  masked.reserve(json.size());
  std::size_t i = 0;
  while (i < json.size()) {
    if (json[i] != '"') {
      masked += json[i++];
      continue;
    }
    std::size_t end = literalEnd(json, i);
    std::string_view literal = json.substr(i, end - i);
    masked += literal;
    i = end;
    std::size_t colon = skipSpace(json, i);
    if (colon >= json.size() || json[colon] != ':' || literal.size() < 2 ||
        !isSecretKey(literal.substr(1, literal.size() - 2))) {
      continue;
    }
    std::size_t value = skipSpace(json, colon + 1);
    masked += json.substr(i, value - i);
    i = value;
    if (value < json.size() && json[value] == '"') {
      std::size_t valueEnd = literalEnd(json, value);
      // A length above 2 means the value holds more than its two quotes, so "" is copied as it is,
      // while "abc" becomes "***".
      masked +=
          valueEnd - value > 2 ? std::string_view("\"***\"") : json.substr(value, valueEnd - value);
      i = valueEnd;
    }
  }
  return masked;
}
