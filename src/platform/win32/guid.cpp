/*
 * Fills the portable Guid field by field from a GUID that the system generates.
 */
#include "platform/guid.h"

#include <objbase.h>
#include <windows.h>

#include <cstring>

namespace platform {

bool createGuid(Guid& guid) {
  GUID g{};
  // On failure the caller's guid is left untouched.
  if (FAILED(::CoCreateGuid(&g))) return false;
  guid.data1 = g.Data1;
  guid.data2 = g.Data2;
  guid.data3 = g.Data3;
  std::memcpy(guid.data4.data(), g.Data4, sizeof g.Data4);
  return true;
}

}  // namespace platform
