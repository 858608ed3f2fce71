#ifndef TOLVANE_LSCLIENT_SECRET_MASK_H_
#define TOLVANE_LSCLIENT_SECRET_MASK_H_

#include <string>
#include <string_view>

// The JSON text with the string value of every "token" and "password" member
// (at any depth) replaced by "***", so that request and answer texts can be
// logged. Everything else keeps its bytes and order. Empty values stay empty:
// there is nothing to hide in them. Text that is not JSON is scanned the same
// way, as far as it looks like JSON.
std::string maskSecrets(std::string_view json);

#endif  // TOLVANE_LSCLIENT_SECRET_MASK_H_
