#include <string>

#include "common/log.h"

// A wide text where the format wants an integer: must be rejected at compile time.
int main() {
  writeLog(kLogError, L"基站[%d]", std::wstring(L"3"));
  return 0;
}
