/*
 * Builds a version 4 GUID from 16 bytes of getrandom, looping over short reads.
 */
#include "platform/guid.h"

#include <sys/random.h>

#include <cstring>

namespace platform {

bool createGuid(Guid& guid) {
  unsigned char bytes[16];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // Bytes 0 to 7 are read big-endian into the three integer fields, so data3's high nibble carries
  // the version.
  guid.data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
               (std::uint32_t(bytes[2]) << 8) | bytes[3];
  guid.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  guid.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  std::memcpy(guid.data4.data(), bytes + 8, 8);
  return true;
}

}  // namespace platform
