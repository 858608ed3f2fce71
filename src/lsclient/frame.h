#ifndef TOLVANE_LSCLIENT_FRAME_H_
#define TOLVANE_LSCLIENT_FRAME_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// One frame of the local-server protocol, the same in both directions:
//
//   'J' 'X' | length (u32, big-endian) | 01 01 01 04 | payload (n bytes)
//
// The length counts what follows it: 4 + n. A receiver reads only the length;
// the magic and the four fixed bytes are written but never checked.

inline constexpr std::size_t kFrameHeaderSize = 10;
inline constexpr std::size_t kLengthFieldOffset = 2;
// The four fixed bytes after the length field, counted by it.
inline constexpr std::uint32_t kLengthFieldOverhead = 4;
// An answer frame larger than this (header included) is refused rather than
// allocated: no local server answers anything near it.
inline constexpr std::size_t kMaxAnswerFrameSize = std::size_t{64} << 20;

struct FramePacket {
  std::array<std::uint8_t, kFrameHeaderSize> header{'J', 'X', 0, 0, 0, 0, 1, 1, 1, 4};
  // The whole frame, header then payload; empty until built.
  std::vector<std::uint8_t> frame;

  // A frame carrying `payload`, header filled in.
  static FramePacket fromPayload(std::string_view payload);

  // The payload of a built frame (empty when none is built).
  std::string_view payload() const;
};

std::uint32_t readLengthField(const std::uint8_t* header);
void writeLengthField(std::uint8_t* header, std::uint32_t length);

#endif  // TOLVANE_LSCLIENT_FRAME_H_
