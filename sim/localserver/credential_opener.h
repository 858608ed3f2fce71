#ifndef TOLVANE_SIM_LOCALSERVER_CREDENTIAL_OPENER_H_
#define TOLVANE_SIM_LOCALSERVER_CREDENTIAL_OPENER_H_

#include <string>
#include <string_view>

#include "lsclient/sealing.h"

// The server's half of credential sealing: Base64, then AES-128-CBC under
// the same derived key and vector, then the PKCS#7 padding removed. False
// when the text is not a sealed password under these texts.
bool openCredential(std::string_view sealed, const SealingTexts& texts, std::string& password);

#endif  // TOLVANE_SIM_LOCALSERVER_CREDENTIAL_OPENER_H_
