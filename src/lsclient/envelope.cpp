/*
 * Makes trace ids for request headers from a new system GUID, written as 32 lowercase hex digits.
 */
#include "lsclient/envelope.h"

#include <cstdio>

#include "platform/guid.h"

std::string newTraceId() {
  platform::Guid guid;
  if (!platform::createGuid(guid)) return {};
  // 32 digits plus the terminating null.
  char text[33];
  std::snprintf(text, sizeof text, "%08x%04x%04x%02x%02x%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned>(guid.data1), static_cast<unsigned>(guid.data2),
                static_cast<unsigned>(guid.data3), guid.data4[0], guid.data4[1], guid.data4[2],
                guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
  return text;
}
