#ifndef TOLVANE_PLATFORM_GUID_H_
#define TOLVANE_PLATFORM_GUID_H_

#include <array>
#include <cstdint>

namespace platform {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};
};

// A new random (version 4) GUID. False when the system's random source fails.
bool createGuid(Guid& guid);

}  // namespace platform

#endif  // TOLVANE_PLATFORM_GUID_H_
